// props_bridge.cpp: the plug-in's life cycle and the relay of server messages.
#include "props/props_bridge.h"

#include <chrono>

#include "link/client.h"
#include "platform/files.h"
#include "props/box_phase.h"
#include "props/guarded_plugin.h"
#include "props/prop_requests.h"
#include "results/results_install.h"

namespace mj::props {

namespace {

using link::Client;

// The plug-in library's path is built from these three parts in order: <program
// folder>/plugin/tools/PropDll.dll.
constexpr char PluginFolder[] = "plugin";
constexpr char PluginSubfolder[] = "tools";
constexpr char PluginFile[] = "PropDll.dll";
// These two texts go unchanged to the plug-in's initdll as its kind and product arguments.
constexpr char PluginKind[] = "DLL";
constexpr char PluginProduct[] = "newqvp";
// Box geometry the plug-in gives must lie on the table picture.
constexpr long MaxCoordinate = 1024;
// Both limits are inclusive. A box side from 1 to 400 passes, while 0 or 401 fails.
constexpr long MaxBoxSide = 400;

// Each coordinate must lie in 0..1024 inclusive. For example, (1024, 0) is on the table, but (-1,
// 5) and (1025, 5) are not.
bool onTable(const platform::PropPoint& p) {
    return p[0] >= 0 && p[0] <= MaxCoordinate && p[1] >= 0 && p[1] <= MaxCoordinate;
}
bool sizeOk(const platform::PropPoint& s) { return s[0] >= 1 && s[0] <= MaxBoxSide && s[1] >= 1 && s[1] <= MaxBoxSide; }

// Checks the plug-in's layout and decodes its pictures; false (logged) when
// anything is out of range, so the plug-in runs without boxes.
bool takeLayout(Client& c, const platform::PropBoxPositions& pos, const platform::PropPoint& openCentre,
                const platform::PropSeatTargets& seatTarget, const platform::PropPoint& promptCentre,
                const platform::PropBoxTiming& timing, const std::string& closedPic, const platform::PropPoint& size,
                const std::string& openPic, const platform::PropPoint& openSize) {
    // Every rejection logs its reason and makes takeLayout return false. initGameDll then settles
    // on PropStateLoaded rather than PropStateBoxes.
    auto bad = [&c](const std::string& why) {
        c.log("props box layout: " + why + "; no treasure boxes");
        return false;
    };
    for (const auto& p : pos) {
        if (!onTable(p)) return bad("a box off the table");
    }
    for (const auto& p : seatTarget) {
        if (!onTable(p)) return bad("a seat target off the table");
    }
    if (!onTable(openCentre) || !onTable(promptCentre)) return bad("a centre off the table");
    if (!sizeOk(size) || !sizeOk(openSize)) return bad("a box size out of range");
    // The pictures are decoded only after all geometry passes, and the layout is written only
    // after both decodes succeed. A rejected layout therefore leaves c.props.layout as it was.
    const auto closed = c.p.pictures.decode(closedPic);
    if (!closed) return bad(std::string("closed box picture: ") + std::string(platform::toString(closed.error)));
    const auto open = c.p.pictures.decode(openPic);
    if (!open) return bad(std::string("open box picture: ") + std::string(platform::toString(open.error)));
    BoxLayout& l = c.props.layout;
    l.boxPos = pos;
    l.boxSize = size;
    l.openCentre = openCentre;
    l.openSize = openSize;
    l.seatTarget = seatTarget;
    l.promptCentre = promptCentre;
    l.rewardTiming = timing;
    l.closedPic = closed.picture;
    l.openPic = open.picture;
    return true;
}

void hideBox(ui::Control& box) {
    box.setVisible(false);
    box.setEnabled(false);
}

// The handler keeps c by reference and k by value. Each click runs boxClicked through
// ignoringErrors under the label "treasure box click".
void hookBox(Client& c, int k) {
    if (ui::Control* box = c.pic1->find("ImgProp", k)) {
        box->onClick = [&c, k] { c.ignoringErrors("treasure box click", [&c, k] { boxClicked(c, k); }); };
    }
}

// Box 0 already exists and is only hidden here; its click is hooked in hookSeatControls. Boxes 1
// to PropBoxCount-1 are loaded as elements, then hidden, disabled and hooked. A box whose load
// returns null gets no handler.
void loadBoxes(Client& c) {
    if (ui::Control* first = c.pic1->find("ImgProp", 0)) hideBox(*first);
    for (int k = 1; k < platform::PropBoxCount; ++k) {
        if (ui::Control* box = c.pic1->loadElement("ImgProp", k)) {
            hideBox(*box);
            hookBox(c, k);
        }
    }
}

}  // namespace

std::string pluginPath(const Client& c) {
    return platform::joinPath(
        platform::joinPath(platform::joinPath(c.p.process.programFolder(), PluginFolder), PluginSubfolder), PluginFile);
}

bool initGameDll(Client& c) {
    auto& s = c.props;
    bool ready = false;
    // All the work runs inside ignoringErrors. ready becomes true only at the lambda's last step,
    // so any early return or error gives false.
    c.ignoringErrors("props plug-in start", [&] {
        if (ui::Control* bank = c.pic1->find("Bank")) {
            bank->setVisible(true);
            bank->bringToFront();
        }
        c.shell.keyPreview = true;
        // The seed comes from the monotonic clock with its low bit forced on, so it is odd and
        // never zero.
        s.randomState = static_cast<std::uint32_t>(c.p.clock.monotonic().count()) | 1U;
        // A plug-in that faulted earlier in the run is never recreated: the state goes to Unused
        // and nothing is loaded.
        if (s.pluginFaulted) {
            s.propGameDllState = PropStateUnused;
            return;
        }
        // The object is created only once; later calls reuse propDll. Without a login, or when the
        // file is absent, the state becomes Unused.
        if (!s.propDll) {
            const std::string path = pluginPath(c);
            if (!c.link.loggedIn || !c.p.files.exists(path)) {
                s.propGameDllState = PropStateUnused;
                return;
            }
            if (auto plugin = c.p.components.createPropsPlugin(path)) {
                s.propDll = std::make_unique<GuardedPlugin>(
                    std::move(plugin), [&c](std::string_view member, const std::string& what) {
                        c.props.pluginFaulted = true;
                        c.log("props plug-in: " + std::string(member) + " failed (" + what +
                              "); the plug-in is shut down for this session");
                    });
            } else {
                c.log("props plug-in: " + path + " could not be loaded");
            }
        }
        if (!s.propDll || !c.link.loggedIn) {
            s.propGameDllState = PropStateUnused;
            return;
        }
        // The state stays Unused until initdll and the layout step both finish. An error thrown in
        // between leaves it there.
        s.propGameDllState = PropStateUnused;
        // scale is 1 only when scaleY is exactly 1.0; any other value gives 2.
        int scale = c.link.scaleY == 1.0 ? 1 : 2;
        int launchArg = s.propLaunchArg;
        const std::uintptr_t window = c.mainForm.windowHandle;
        // A failed initdll drops the object and sets NotTried, not the Unused of the earlier
        // exits. This lets a later call create the plug-in again.
        if (!s.propDll->initdll(s.propUserName, s.propUserText2, PluginKind, window, PluginProduct, *s.propDll, scale,
                                launchArg)) {
            c.log("props plug-in: not ready");
            s.propInitOk = false;
            s.propGameDllState = PropStateNotTried;
            s.propDll.reset();
            return;
        }
        platform::PropBoxPositions pos{};
        platform::PropPoint openCentre{}, promptCentre{}, size{}, openSize{};
        platform::PropSeatTargets seatTarget{};
        platform::PropBoxTiming timing{};
        std::string closedPic, openPic;
        // takeLayout runs only when getBaoInfo returns true. If either fails, the result is
        // PropStateLoaded: the plug-in runs without treasure boxes.
        const bool boxes =
            s.propDll->getBaoInfo(pos, openCentre, seatTarget, promptCentre, timing, closedPic, size, openPic,
                                  openSize) &&
            takeLayout(c, pos, openCentre, seatTarget, promptCentre, timing, closedPic, size, openPic, openSize);
        s.propGameDllState = boxes ? PropStateBoxes : PropStateLoaded;
        // The box controls are loaded in both states.
        loadBoxes(c);
        s.propInitOk = true;
        ready = true;
    });
    return ready;
}

void exitGameDll(Client& c, int flag) {
    auto& s = c.props;
    // Only Loaded (1) and Boxes (2) get past this check; Unused (-1) and NotTried (0) return at
    // once.
    if (s.propGameDllState < 1) return;
    // boxPhaseOn is read here before it is cleared below, so the cut-short hand can still be
    // settled.
    const bool phaseCutShort = s.boxPhaseOn;
    if (s.propDll) s.propDll->initExit(flag);
    s.propGameDllState = PropStateNotTried;
    s.propInitOk = false;
    if (s.timerProp) s.timerProp->setEnabled(false);
    s.boxPromptOn = false;
    s.rewardShowing = false;
    s.propLabelOn = false;
    // The boxes that loadBoxes loaded are unloaded. Box 0 is only hidden, matching loadBoxes.
    for (int k = 1; k < platform::PropBoxCount; ++k) (void)c.pic1->unloadElement("ImgProp", k);
    if (ui::Control* first = c.pic1->find("ImgProp", 0)) hideBox(*first);
    if (s.lbProp) {
        s.lbProp->setCaption("");
        s.lbProp->setVisible(false);
    }
    // The hand whose boxes were showing is still settled.
    s.boxPhaseOn = false;
    // Settlement runs here only for flag 0. With flag 1 at program end, the cut-short hand is not
    // settled.
    if (phaseCutShort && flag == 0) {
        c.log("treasure boxes cut short: the hand is settled without them");
        results::runHandResult(c);
    }
}

void closePropDisplay(Client& c) {
    auto& s = c.props;
    // Any nonzero value returns at once. Setting -1 blocks further clears until something sets the
    // field back to 0.
    if (s.propDisplayClosed != 0) return;
    s.propDisplayClosed = -1;
    for (int k = 0; k < platform::PropBoxCount; ++k) {
        ui::Control* box = c.pic1->find("ImgProp", k);
        // Only boxes that are still visible or enabled are touched.
        if (box && (box->visible() || box->enabled())) hideBox(*box);
    }
    if (s.lbProp && s.lbProp->visible()) {
        s.lbProp->setCaption("");
        s.lbProp->setVisible(false);
    }
    // initShowNext(true) is sent only when the state is above 0 and an object exists.
    if (s.propGameDllState > 0 && s.propDll) s.propDll->initShowNext(true);
    // The results' box data and the props box info both return to their defaults.
    c.results.box = {};
    s.boxInfo = {};
}

void relayToProps(Client& c, const WireMessage& m) {
    // loaded() needs a state above 0 and an object that has not faulted. Otherwise the message is
    // dropped.
    if (!c.props.loaded()) return;
    // The plug-in gets its own copy; the message the client holds stays as it is.
    c.props.propDll->recMsg(std::vector<std::uint8_t>(m.begin(), m.end()));
}

void hookSeatControls(Client& c) {
    createPropLabel(c);
    hookBox(c, 0);
    if (ui::Control* bank = c.pic1->find("Bank")) {
        // The earlier onClick is captured by value and runs first. setbankstate(0) is then sent
        // only in state 1 or 2 with an object.
        bank->onClick = [&c, click = bank->onClick] {
            if (click) click();
            if (c.props.propGameDllState >= 1 && c.props.propDll) c.props.propDll->setbankstate(0);
        };
    }
}

void installProps(Client& c) {
    // The timer fires every 50 ms, and each tick runs timerPropTick inside ignoringErrors.
    c.props.timerProp = c.p.clock.createTimer(std::chrono::milliseconds(50),
                                              [&c] { c.ignoringErrors("props timer", [&c] { timerPropTick(c); }); });
}

}  // namespace mj::props
