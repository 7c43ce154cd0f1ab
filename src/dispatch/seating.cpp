// seating.cpp: the seat names, the player profiles, a player's ready mark and
// a player leaving the table.
#include "dispatch/seating.h"

#include "dispatch/dispatcher.h"
#include "link/client.h"
#include "link/general.h"
#include "link/subsystems.h"
#include "props/props_bridge.h"
#include "results/amount_text.h"
#include "results/results_install.h"
#include "shell/settings_dialog.h"
#include "table/hand_reset.h"
#include "table/hand_start_shows.h"
#include "table/tiles.h"
#include "video/panels.h"
#include "video/video_display.h"

namespace mj::dispatch {

namespace {

constexpr char GameStartsSoonText[] = "游戏将在15秒内开始";
constexpr char LeftTheGameText[] = "退出了游戏 ";
constexpr char WatchingEndsText[] = "有用户退出，旁观结束！";
constexpr char GoldSuffix[] = "金币";
constexpr char PluginSettingsFile[] = "newqvp.xml";
constexpr int StartPicture = 6;  // the start button's picture in the toolbar table
constexpr int OwnProfileSeat = 15;

ui::Control* find(link::Client& c, std::string_view name, int index = -1) { return c.mainForm.find(name, index); }
void hide(link::Client& c, std::string_view name, int index = -1) {
    if (ui::Control* x = find(c, name, index)) x->setVisible(false);
}
void show(link::Client& c, std::string_view name, int index = -1) {
    if (ui::Control* x = find(c, name, index)) x->setVisible(true);
}
void showInFront(link::Client& c, std::string_view name, int index = -1) {
    if (ui::Control* x = find(c, name, index)) {
        x->setVisible(true);
        x->bringToFront();
    }
}
void setCaption(link::Client& c, std::string_view name, int index, std::string text) {
    if (ui::Control* x = find(c, name, index)) x->setCaption(std::move(text));
}
bool isVisible(link::Client& c, std::string_view name, int index) {
    const ui::Control* x = find(c, name, index);
    return x && x->visible();
}
bool hasEmptyCaption(link::Client& c, std::string_view name, int index) {
    const ui::Control* x = find(c, name, index);
    return !x || x->caption().empty();
}

std::size_t at(int view) { return static_cast<std::size_t>(view); }

void setStartButton(link::Client& c) {
    if (ui::Control* b = find(c, "AnNiu", 2)) (void)table::loadPicture(c, c.link.pictures.anNiuPic[StartPicture], *b);
    c.table.anNiuState[2] = true;
}

// Hands a player to the plug-in; a refusal unloads it and marks it unused.
// True when the plug-in took the player.
bool handToPlugin(link::Client& c, const PlayerInfo& p, int view, SeatBit seatBit) {
    if (c.props.propDll->setUserinfo(p.nickName, c.table.custom[at(view)].name, seatBit, view, p.credit != 0, p.sex,
                                     p.title, p.faceCode))
        return true;
    c.log("props plug-in refused the player of view " + std::to_string(view));
    props::exitGameDll(c, 0);
    c.props.propGameDllState = -1;
    return false;
}

// The block that ends the profile and the ready commands: when a hand has
// been played and the three others are ready, the table is reset for the
// next one without a message to the server.
void resetWhenOthersReady(link::Client& c) {
    if (c.dispatch.gameStarted <= 0) return;
    for (int v = 1; v <= 3; ++v) {
        if (!isVisible(c, "OK", v)) return;
    }
    setStartButton(c);
    table::resetHandDisplay(c);
    link::resetTableForHand(c);
    link::resetRoundData(c);
    c.link.readySent = true;
}

void endSeatingCycle(link::Client& c) {
    SeatingState& s = c.dispatch.seating;
    c.table.countingUserInfo = false;
    s.namesInCycle = 0;
    s.namesDone = false;
    s.profilesInCycle = 0;
}

bool seatingCycleDue(const link::Client& c) {
    const SeatingState& s = c.dispatch.seating;
    return c.table.countingUserInfo && s.namesDone && s.profilesInCycle == 4;
}

// The fourth profile of a cycle: the seat-wind draw, the compass and the
// players' voices.
void completeSeatingCycle(link::Client& c) {
    endSeatingCycle(c);
    table::showSeatDraw(c, link::bitToIndex(c.table.custom[0].seat));
    table::showCompass(c);
    c.table.anNiuState[5] = false;
    c.table.anNiuState[6] = false;
    for (int i = 0; i < 4; ++i) {
        PlayerInfo& p = c.dispatch.player[at(i)];
        if (p.sex == 0 || p.sex == 1) {
            p.voiceCode1 = "00";
            p.voiceCode2 = "10";
        }
        c.dispatch.seating.savedVoiceNo[at(i)] = p.voiceCode2;
        p.voiceSex = p.sex == 0 ? 2 : 3;
    }
    shell::voiceStyleReset(c);
}

// The own profile announced by the own seat bit: only the plug-in and the
// wealth multiple hear of it again.
void refreshOwnSeat(link::Client& c) {
    table::TableState& t = c.table;
    const PlayerInfo& own = c.dispatch.player[0];
    if (own.gold > 0 && c.props.hasObject()) (void)handToPlugin(c, own, 0, t.custom[0].seat);
    t.isWealthMultiple = wealthMultiple(c.link.msg);
    if (t.isWealthMultiple != 0) {
        t.wealthByView[0] = t.isWealthMultiple;
        setCaption(c, "lbwealth", -1, std::to_string(link::lowestWealthMultiple(t.wealthByView)));
        show(c, "lbwealth");
        show(c, "Imgwealth");
    } else {
        hide(c, "lbwealth");
        hide(c, "Imgwealth");
    }
}

// The view a profile with seat byte 0 fills: the first free seat label, or
// none when every seat is taken.
int viewForNewPlayer(link::Client& c) {
    if (c.dispatch.seating.playerCount <= 0) return 1;
    for (int k = 1; k <= 3; ++k) {
        if (hasEmptyCaption(c, "Nid", k)) return k;
    }
    return -1;
}

void startNextHandCountdown(link::Client& c, bool shortCountdown) {
    link::LinkState& l = c.link;
    l.readyCountdown = link::Task{true, 0};
    l.readyTickStart = c.p.clock.secondsSinceMidnight();
    l.countdownSeconds = shortCountdown ? 10 : 15;
    if (c.shell.bossKeyOn) l.countdownSeconds = 1;
    c.number->setCaption(std::to_string(l.countdownSeconds));
    c.number->setVisible(true);
    c.timeImg->setVisible(true);
    c.timeImg->bringToFront();
    c.number->bringToFront();
}

// The leaving player's name. With byte 8 set to 1 the server sends the first
// character one code higher; a first byte that cannot be lowered to a
// character gives no name.
std::string leavingName(link::Client& c) {
    WireMessage m = c.link.msg;
    if (m[wire::Value] == 1) {
        if (m[link::SeatNameStart] <= 1) return {};
        --m[link::SeatNameStart];
    }
    return link::textField(c.p.codec, m, link::SeatNameStart, link::SeatNameEnd);
}

}  // namespace

// A seat's player changed: its video, the plug-in's view of it and its
// floating panel start over.
void closeSeatVideo(link::Client& c, int view, SeatPanel panel) {
    c.video.videoClosed[at(view)] = false;
    c.video.videoShown[at(view)] = false;
    for (const char* n : {"PicLocal", "ImgShow", "ImgKuang", "vshow"}) hide(c, n, view);
    // The floating panels are the table mates'; the own panel is not a seat's.
    if (view < 1 || view > 3) return;
    if (panel == SeatPanel::Hide)
        video::hidePanel(c, view);
    else
        video::unloadPanel(c, view);
}

void closeSeatChangeScreen(link::Client& c) {
    SeatingState& s = c.dispatch.seating;
    hide(c, "LblShuffle");
    hide(c, "ImgShuffle");
    s.shuffleWanted = false;
    s.shuffling = false;
}

void showPlayerLabels(link::Client& c, int v) {
    const PlayerInfo& p = c.dispatch.player[at(v)];
    const int face = faceIndex(p.faceCode);
    if (ui::Control* tou = find(c, "Tou", v)) (void)table::loadPicture(c, c.link.pictures.facePic[at(face)], *tou);
    setCaption(c, "Nid", v, "[" + p.title + "] " + p.nickName);
    setCaption(c, "Cash", v, results::amountText(p.gold) + GoldSuffix);
    setCaption(c, "Level", v, p.levelName);
    c.dispatch.resultPlayer[at(v)] = {p.nickName, std::to_string(face)};
    results::showBoardPlayer(c, v);
}

const std::string& ownLoginName(const link::Client& c) {
    return c.link.launch.isSpectator ? c.table.custom[0].name : c.link.launch.loginName;
}

void showWealthMultiple(link::Client& c) {
    const table::TableState& t = c.table;
    if (t.isWealthMultiple == 0) {
        hide(c, "Imgwealth");
        hide(c, "lbwealth");
        return;
    }
    showWealthLabel(c, link::lowestWealthMultiple(t.wealthByView));
}

void showWealthLabel(link::Client& c, long value) {
    if (ui::Control* label = find(c, "lbwealth")) {
        const double sx = c.link.scaleX;
        const double sy = c.link.scaleY;
        const bool wide = value >= 100;
        label->setCaption(std::to_string(value));
        label->setFontSize(wide ? 13 : 18);
        double left = (wide ? 54 : 56) * sx;
        if (sx < 1) left += wide ? 10 : 8;
        label->move(left, (wide ? 292 : 289) * sy);
    }
    show(c, "Imgwealth");
    show(c, "lbwealth");
}

std::string seatWind(int seatBit) {
    static constexpr char Winds[] = "北西南东";
    return std::string(Winds + 3 * link::bitToIndex(static_cast<std::uint8_t>(seatBit & 15)), 3);
}

void onSeatName(link::Client& c) {
    SeatingState& s = c.dispatch.seating;
    table::TableState& t = c.table;
    s.randomSeatOn = false;
    if (!c.link.launch.isSpectator) c.timerKeepAlive->setEnabled(false);
    for (int i = 0; i < 4; ++i) hide(c, "OK", i);

    if (!t.countingUserInfo || s.namesDone) {
        s.namesInCycle = 0;
        s.namesDone = false;
        s.profilesInCycle = 0;
    }
    t.countingUserInfo = true;
    if (++s.namesInCycle < 4) return;

    s.namesDone = true;
    setStartButton(c);
    const auto& names = c.link.receivedText.seatName;
    const std::string& own = ownLoginName(c);
    int ownIndex = -1;
    for (int i = 3; i >= 0 && !own.empty(); --i) {
        if (names[at(i)] == own) {
            ownIndex = i;
            break;
        }
    }
    if (ownIndex < 0) {
        c.log("seat names: the own name is not among them; seats unchanged");
    } else {
        for (int j = 0; j < 4; ++j) {
            const int seatIndex = (ownIndex + 4 - j) & 3;
            t.custom[at(j)].seat = link::indexToBit(static_cast<std::uint8_t>(seatIndex));
            t.custom[at(j)].name = names[at(seatIndex)];
        }
    }
    if (c.props.loaded()) {
        for (int k = 1; k <= 3; ++k) c.props.propDll->clearUser(k);
    }
}

namespace {

constexpr int NoView = -1;

// The plug-in is started by the first profile that allows it; a profile
// without props, or props switched off, leaves it unused.
void startPluginIfAllowed(link::Client& c, const WireMessage& m) {
    if (m[userinfo::NoProps] == 0 && c.props.propSwitch == 1) {
        if (c.props.propGameDllState == 0) {
            (void)props::initGameDll(c);
        }
    } else {
        c.props.propGameDllState = -1;
    }
}

// A spectator keeps the first four profiles and builds the table from them
// at the fourth. True while the profile only waits there.
bool holdForSpectatorTable(link::Client& c, const WireMessage& m) {
    SeatingState& s = c.dispatch.seating;
    if (!c.link.launch.isSpectator || s.spectatorInfoCount >= 4) return false;
    s.spectatorInfoMsgs[at(s.spectatorInfoCount++)] = m;
    if (s.spectatorInfoCount < 4) return true;
    setupSpectatorTable(c);
    return false;
}

// A new player takes a free view; the third one to sit down before the first
// game brings the table forward.
int seatNewPlayer(link::Client& c, const std::string& name) {
    SeatingState& s = c.dispatch.seating;
    const int v = viewForNewPlayer(c);
    if (v < 0) {
        c.log("profile of a new player ignored: every seat is taken");
        return NoView;
    }
    c.table.custom[at(v)].name = name;
    if (++s.playerCount == 3 && c.dispatch.gameStarted == 0) {
        c.mainForm.setWindowState(ui::Form::WindowState::Normal);
        c.minimizeHallWindow();
        c.mainForm.setFocus();
    }
    return v;
}

// The view whose record the profile fills, or NoView when the profile goes
// no further (the own seat's profile ends here after its own refresh).
int profileView(link::Client& c, int seat, const std::string& name, bool counting) {
    SeatingState& s = c.dispatch.seating;
    table::TableState& t = c.table;
    if (seat == OwnProfileSeat) {
        t.anNiuState[2] = false;
        return 0;
    }
    if (!isValidSeatBit(seat)) return seatNewPlayer(c, name);
    // The plug-in object hears of it even while it is shut down or switched
    // off; only one that failed is left alone.
    if (c.props.hasObject()) {
        for (int k = 1; k <= 3; ++k) c.props.propDll->recState(2, true, k);
    }
    for (int k = 1; k <= 3; ++k) closeSeatVideo(c, k);
    if (seat == t.custom[0].seat) {
        if (counting) ++s.profilesInCycle;
        refreshOwnSeat(c);
        if (seatingCycleDue(c)) completeSeatingCycle(c);
        return NoView;
    }
    const int v = table::viewPos(t.custom[0].seat, static_cast<SeatBit>(seat));
    if (v == 0) {
        // Only while the own seat is unknown: another player's profile
        // would overwrite the local player's record.
        c.log("profile of seat " + std::to_string(seat) + " ignored: the own seat is not known yet");
        return NoView;
    }
    return v;
}

// A player with gold is handed to the plug-in, which then shows the face
// and the video of that view in place of the table's. The object is enough,
// loaded or not: a plug-in marked unused is still told who sits where.
void handProfileToPlugin(link::Client& c, const PlayerInfo& p, int v) {
    if (p.gold <= 0 || !c.props.hasObject()) return;
    const table::TableState& t = c.table;
    const SeatBit bit =
        t.custom[at(v)].seat != 0 ? t.custom[at(v)].seat : link::indexToBit(static_cast<std::uint8_t>(v));
    // A refused player keeps the face the table shows.
    if (!handToPlugin(c, p, v, bit)) return;
    if (ui::Control* face = find(c, "Tou", v)) {
        face->setVisible(false);
        face->setEnabled(false);
    }
    if (v == 0 && c.video.ownVideoOn) {
        c.props.propDll->recState(2, false, 0);
    } else {
        if (v != 0) {
            c.video.videoShown[at(v)] = false;
            hide(c, "vshow", v);
            hide(c, "ImgKuang", v);
        }
        c.props.propDll->recState(2, true, v);
    }
}

// Three others at the table and no ready sent yet: the table is cleared for
// the first hand.
void announceGameStartsSoon(link::Client& c) {
    if (c.dispatch.seating.playerCount != 3 || c.link.readySent) return;
    table::resetHandDisplay(c);
    link::resetTableForHand(c);
    link::resetRoundData(c);
    c.link.readySent = true;
    c.sysmsg[0]->clear();
    c.sysmsg[0]->addItem(GameStartsSoonText);
}

// The room's notes the profile switches off, and its wealth multiple.
void showRoomNotes(link::Client& c, const WireMessage& m, int v) {
    table::TableState& t = c.table;
    if (m[userinfo::HideDiceNote] == 1) hide(c, "lbfont", 0);
    if (m[userinfo::HideGoldCapNote] == 1) hide(c, "lbfont", 2);
    t.isWealthMultiple = wealthMultiple(m);
    if (t.isWealthMultiple != 0) {
        hide(c, "lbfont", 1);
        if (ui::Control* img = find(c, "Imgwealth")) img->setTop(287 * c.link.scaleY);
        t.wealthByView[at(v)] = t.isWealthMultiple;
    }
    showWealthMultiple(c);
}

}  // namespace

void onUserInfo(link::Client& c) {
    const WireMessage& m = c.link.msg;
    SeatingState& s = c.dispatch.seating;
    table::TableState& t = c.table;

    startPluginIfAllowed(c, m);

    c.link.info.seat &= 15;
    const int seat = c.link.info.seat;
    c.link.leaveAfterGame = false;

    // A profile a watcher only keeps for the table changes nothing on screen.
    if (holdForSpectatorTable(c, m)) return;

    // The seat-change screen closes with a new profile, its caption included.
    const bool captionRuns = c.shell.timerShuffle && c.shell.timerShuffle->enabled();
    if (s.shuffleWanted || captionRuns || isVisible(c, "LblShuffle", -1)) {
        if (c.shell.timerShuffle) c.shell.timerShuffle->setEnabled(false);
        closeSeatChangeScreen(c);
    }
    hide(c, "WebBrowser2");
    const std::string name = link::textField(c.p.codec, m, userinfo::LoginName, userinfo::LoginName + 16);
    const bool counting = t.countingUserInfo && s.namesDone;

    const int v = profileView(c, seat, name, counting);
    if (v == NoView) return;
    if (counting) ++s.profilesInCycle;

    t.custom[at(v)].name = name;
    if (m[userinfo::Ready] == 1) showInFront(c, "OK", v);
    PlayerInfo& p = c.dispatch.player[at(v)];
    parseUserInfo(p, m, c.p.codec);
    handProfileToPlugin(c, p, v);

    resetWhenOthersReady(c);

    showPlayerLabels(c, v);

    // The seat draw comes before the table reset below: the reset puts the
    // draw's tiles back into the wall.
    if (seatingCycleDue(c)) completeSeatingCycle(c);

    announceGameStartsSoon(c);

    showRoomNotes(c, m, v);

    if (v == 0) {
        video::startOwnCamera(c);
        video::showOwnVideo(c, c.video.ownVideoOn, false);
    }
}

void onPlayerReady(link::Client& c) {
    const std::string name = link::textField(c.p.codec, c.link.msg, link::SeatNameStart, link::SeatNameEnd);
    // An empty name would match every empty seat record.
    if ((c.link.info.value[3] & 0xFF) == 1 && !name.empty()) {
        for (int i = 0; i < 4; ++i) {
            if (c.table.custom[at(i)].name == name && !hasEmptyCaption(c, "Nid", i)) showInFront(c, "OK", i);
        }
    }
    resetWhenOthersReady(c);
}

namespace {

// The leaver's view empties: the ready mark, face and captions, the record,
// the video and the plug-in's user; the message strip says who left when.
void emptyLeaversView(link::Client& c, int v) {
    SeatingState& s = c.dispatch.seating;
    table::TableState& t = c.table;
    c.link.readySent = false;
    if (s.playerCount > 0) --s.playerCount;
    hide(c, "OK", v);
    if (ui::Control* tou = find(c, "Tou", v)) tou->setPicture({});
    for (const char* label : {"Nid", "Cash", "Level"}) setCaption(c, label, v, "");

    const auto now = c.p.clock.timeOfDay();
    c.sysmsg[0]->clear();
    c.sysmsg[0]->addItem(c.dispatch.player[at(v)].nickName + LeftTheGameText + std::to_string(now.hour) + ":" +
                         std::to_string(now.minute) + ":" + std::to_string(now.second));
    c.sysmsg[1]->clear();

    s.otherName[at(v)].clear();
    t.custom[at(v)].name.clear();
    c.dispatch.player[at(v)] = PlayerInfo{};
    closeSeatVideo(c, v, SeatPanel::Hide);
    c.video.videoThrottle[at(v)] = 0;
    if (c.props.loaded()) c.props.propDll->clearUser(v);
    if (t.isWealthMultiple != 0) t.wealthByView[at(v)] = 0;
    showWealthMultiple(c);
}

// A plug-in waiting to start over once a game has been played does so now,
// giving the faces back to the table.
void reinitPluginIfPending(link::Client& c) {
    if (!c.props.loaded() || c.dispatch.gameStarted == 0 || !c.dispatch.propReinitPending) return;
    c.dispatch.propReinitPending = false;
    for (int k = 1; k <= 3; ++k) {
        c.props.propDll->recState(2, false, k);
        if (ui::Control* tou = find(c, "Tou", k)) tou->setVisible(true);
    }
    (void)c.props.propDll->ainit(PluginSettingsFile);
}

void disconnectLeaversVideo(link::Client& c, const std::string& name) {
    if (!c.p2pSocket || name.empty()) return;
    for (int slot = 1; slot <= 3; ++slot) {
        if (c.p2pSocket->userId(slot) != name) continue;
        c.p2pSocket->disconnectUser(slot);
    }
}

// A player leaving while the next hand was awaited starts the countdown to
// it again; either way the next hand is awaited from now on.
void restartNextHandWait(link::Client& c) {
    table::TableState& t = c.table;
    if (t.nextHandPending) {
        t.nextHandPending = false;
        t.anNiuState[2] = false;
        c.link.inGame = false;
        c.link.readySent = false;
        if (!c.link.launch.isSpectator) startNextHandCountdown(c, (c.link.info.value[1] & 0xFF) == 1);
    }
    t.nextHandPending = true;
}

}  // namespace

void onPlayerLeft(link::Client& c) {
    closeSeatChangeScreen(c);
    hide(c, "WebBrowser2");

    const std::string name = leavingName(c);
    if (!name.empty() && name == ownLoginName(c)) {
        c.log("own seat removed by the server; ending");
        c.p.process.endProcess(0);
    }

    for (int v = 1; v <= 3 && !name.empty(); ++v) {
        if (c.table.custom[at(v)].name == name) emptyLeaversView(c, v);
    }

    reinitPluginIfPending(c);

    // The seats are given again by the next round of names, which starts a
    // new seating cycle.
    for (auto& r : c.table.custom) r.seat = 0;
    endSeatingCycle(c);

    disconnectLeaversVideo(c, name);
    restartNextHandWait(c);
    if (!c.timerKeepAlive->enabled()) c.timerKeepAlive->setEnabled(true);

    if (c.link.launch.isSpectator) {
        c.p.process.messageBox(WatchingEndsText, c.mainForm.caption());
        c.p.process.endProcess(0);
    }
}

}  // namespace mj::dispatch
