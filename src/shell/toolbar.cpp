// toolbar.cpp: the toolbar's pictures and clicks.
#include "shell/toolbar.h"

#include <cmath>

#include "link/client.h"
#include "link/subsystems.h"
#include "results/result_boards.h"
#include "shell/browsers.h"
#include "shell/chat_input.h"
#include "shell/chat_windows.h"
#include "shell/exit_dialogs.h"
#include "shell/keys.h"
#include "shell/shell_windows.h"
#include "table/hand_reset.h"
#include "table/tiles.h"

namespace mj::shell {
namespace {

constexpr double Twips = 15.0;

// The toolbar button of index i in the "AnNiu" control array, or null when the form has none;
// every caller checks before use.
ui::Control* button(link::Client& c, int i) { return c.mainForm.find("AnNiu", i); }

// Missing buttons are skipped, and the result of loading the picture is ignored, so a failed load
// leaves the button's old picture.
void setButtonPicture(link::Client& c, int i, std::size_t element) {
    if (ui::Control* b = button(c, i)) (void)table::loadPicture(c, c.link.pictures.anNiuPic[element], *b);
}

void hide(link::Client& c, std::string_view name, int index = -1) {
    if (ui::Control* ctl = c.mainForm.find(name, index)) ctl->setVisible(false);
}

void hideBoards(link::Client& c) {
    if (c.results.hero) c.results.hero->setVisible(false);
    if (c.results.score) c.results.score->setVisible(false);
}

// Runs only while the props plugin is loaded; the value 2 is passed through as it stands.
void pluginBankState(link::Client& c) {
    if (c.props.loaded()) c.props.propDll->setbankstate(2);
}

// Lower right of the table picture.
void toggleSettings(link::Client& c) {
    // A second press while the settings window shows only hides it. Otherwise it shows the window
    // and places its lower right corner inside the table picture's lower right corner, with a
    // margin of 0.1 of its width and 0.35 of its height. For example, a window 3000 wide ends 300
    // left of the picture's right edge.
    LazyForm& holder = shellWindows(c).vosSet;
    if (holder.shown()) {
        holder.ifLoaded()->setVisible(false);
        return;
    }
    ui::Form& v = holder.get();
    v.setVisible(true);
    const ui::Form& m = c.mainForm;
    const ui::PictureBox& pic = *c.pic1;
    v.move(m.left() + pic.left() + pic.width() - 1.1 * v.width(),
           m.top() + pic.top() + pic.height() - 1.35 * v.height());
}

// Hides the boards, the talk window, the settings window and the reply window (when the chat
// windows exist). It then feeds F1 through the form's key handler as if it had been pressed; the
// key is passed as a variable.
void minimiseButton(link::Client& c) {
    c.mainForm.setWindowState(ui::Form::WindowState::Minimized);
    hideBoards(c);
    c.talk.setVisible(false);
    hideIfLoaded(shellWindows(c).vosSet);
    if (c.shell.chatWindows) chatWindows(c).huifu.setVisible(false);
    int key = KeyF1;
    formKeyDown(c, key, 0);
}

}  // namespace

// True only before the first round, while start has not yet been pressed.
bool startPairShown(const link::Client& c) { return c.link.juNum < 1 && c.link.notStartedYet; }

// Pictures come in pairs, normal then hover. Buttons 0 and 1 use 0 and 2, and buttons 3..8 use 8,
// 10, ..., 18. Button 2 uses 4 until start is pressed and 6 after. For example, button 5 is 12 and
// hovers as 13.
std::size_t normalPicture(const link::Client& c, int i) {
    if (i == 2) return startPairShown(c) ? 4 : 6;
    return static_cast<std::size_t>(i < 2 ? 2 * i : 2 * i + 2);
}

std::size_t hoverPicture(const link::Client& c, int i) { return normalPicture(c, i) + 1; }

// Indices outside 0..8 are ignored. The hover flag makes the picture load only on the first move
// after a restore, while the tooltip is set on every move.
void toolbarMouseMove(link::Client& c, int i) {
    if (i < 0 || i > 8) return;
    auto& hover = c.table.anNiuHover[static_cast<std::size_t>(i)];
    if (!hover) {
        hover = true;
        setButtonPicture(c, i, hoverPicture(c, i));
    }
    if (ui::Control* b = button(c, i)) b->setToolTip(std::string(ToolbarTips[static_cast<std::size_t>(i)]));
}

// Only buttons still flagged as hovering go back to their normal picture. Clearing the flag lets
// the next move swap in the hover picture again.
void restoreToolbarPictures(link::Client& c) {
    for (int i = 0; i <= 8; ++i) {
        auto& hover = c.table.anNiuHover[static_cast<std::size_t>(i)];
        if (!hover) continue;
        hover = false;
        setButtonPicture(c, i, normalPicture(c, i));
    }
}

std::string rulesAddress(const link::Client& c) {
    return "http://" + c.link.launch.serverHost + std::string(RulesPath);
}

// A player leaving after the game is not readied. The session, round and table are reset, and the
// window minimises to hand back to the hall.
void pressStart(link::Client& c) {
    hideBoards(c);
    auto& l = c.link;
    if (l.leaveAfterGame) {
        l.readySent = false;
        link::resetSession(c);
        link::resetRoundData(c);
        link::resetTableForHand(c);
        // As the exit dialog: the process ends only when a known hall has gone.
        (void)c.hallOrEnd();
        c.mainForm.setWindowState(ui::Form::WindowState::Minimized);
        c.restoreHallWindow();
        return;
    }
    // A watcher has no seat to ready.
    if (l.launch.isSpectator) return;
    // Start already pressed: a second click sends no second ready command.
    if (c.table.anNiuState[2]) return;

    // Clearing this makes normalPicture pick 6 for button 2, matching the picture set on the next
    // line.
    l.notStartedYet = false;
    setButtonPicture(c, 2, 6);
    if (ui::Control* ok = c.mainForm.find("OK", 0)) {
        ok->setVisible(true);
        ok->bringToFront();
    }
    l.startPressed = true;
    l.readyCountdown.on = false;
    hide(c, "Time_Img");
    hide(c, "Number");
    c.table.anNiuState[2] = true;
    // The hand display and round data are cleared only once until readySent is cleared again,
    // which the leave branch does.
    if (!l.readySent) {
        table::resetHandDisplay(c);
        link::resetTableForHand(c);
        link::resetRoundData(c);
        l.readySent = true;
    }
    CmdInfo ready;
    ready.cmd = CmdReady;
    ready.seat = c.table.custom[0].seat;
    ready.value = {0, 0, 0, 1};
    c.sendCommand(ready);
    auto& s = c.dispatch.seating;
    // A wanted shuffle with random seats zeroes every local seat number before the seat change
    // opens, and is then cleared so it runs once.
    if (s.shuffleWanted && s.randomSeatOn) {
        // The server assigns the new seats.
        for (auto& seat : c.table.custom) seat.seat = 0;
        openSeatChange(c);
        s.shuffleWanted = false;
    }
}

// The dialog is placed after every toggle. The main window's corner is offset by half the
// difference between the table picture and the dialog, and each coordinate is rounded to whole
// pixels before it goes back to twips. For example, with left 1500, picture width 12000 and dialog
// width 6000: 100 + (800 - 400) / 2 = 300 pixels, which is 4500 twips.
void toggleExitDialog(link::Client& c) {
    pluginBankState(c);
    LazyForm& holder = shellWindows(c).frmExit;
    if (holder.shown()) {
        holder.ifLoaded()->setVisible(false);
    } else {
        setRunawayWarning(c);
        holder.get().setVisible(true);
    }
    // Over the table picture's middle, counted from the window's corner, in
    // whole pixels.
    ui::Form& f = holder.get();
    const ui::Form& m = c.mainForm;
    const long x = std::lround(m.left() / Twips + (c.pic1->width() / Twips - f.width() / Twips) / 2);
    const long y = std::lround(m.top() / Twips + (c.pic1->height() / Twips - f.height() / Twips) / 2);
    f.setTopmost(true);
    f.move(static_cast<double>(x) * Twips, static_cast<double>(y) * Twips);
}

// Index 0..8 picks the action; any other index does nothing. Buttons 3, 5, 6 and 8 also reset the
// plugin's bank state, and the boards toggle only when they exist.
void toolbarClick(link::Client& c, int i) {
    switch (i) {
    case 0:
        // The button is the unhurried way to send: no rate limit, no too-fast
        // note in the history, and a watcher may use it.
        sendChatBox(c);
        break;
    case 1:
        historyAreaClick(c);
        break;
    case 2:
        pressStart(c);
        break;
    case 3:
        toggleSettings(c);
        pluginBankState(c);
        break;
    case 4:
        minimiseButton(c);
        break;
    case 5:
        if (c.results.score) results::toggleHandBoard(c);
        pluginBankState(c);
        break;
    case 6:
        if (c.results.hero) results::toggleHeroBoard(c);
        pluginBankState(c);
        break;
    case 7:
        c.p.process.openInBrowser(rulesAddress(c));
        break;
    case 8:
        toggleExitDialog(c);
        break;
    default:
        break;
    }
}

void chatButtonBlink(link::Client& c, int chatBlinkBefore) {
    // Lit on odd positive counts: 3 gives picture 3, while 2 or 0 give picture 2, button 1's
    // normal picture.
    const bool lit = chatBlinkBefore > 0 && (chatBlinkBefore - 1) % 2 == 0;
    setButtonPicture(c, 1, lit ? 3 : 2);
}

// The handlers hold c by reference, so the client must outlive the buttons. Indices with no button
// are skipped.
void installToolbar(link::Client& c) {
    for (int i = 0; i <= 8; ++i) {
        ui::Control* b = button(c, i);
        if (!b) continue;
        b->setMousePointer(ui::PointerCustom);
        b->onClick = [&c, i] { toolbarClick(c, i); };
        b->onMouseMove = [&c, i](const ui::MouseEvent&) { toolbarMouseMove(c, i); };
    }
}

}  // namespace mj::shell
