// keys.cpp: keys, table clicks and the pointer over the table.
#include "shell/keys.h"

#include <algorithm>
#include <functional>

#include "link/client.h"
#include "link/general.h"
#include "shell/chat_input.h"
#include "shell/chat_windows.h"
#include "shell/exit_dialogs.h"
#include "shell/shell_windows.h"
#include "shell/toolbar.h"
#include "table/tiles.h"

namespace mj::shell {
namespace {

// How far a raised tile sits above its hand row; pic1MouseMove counts a tile as raised only when
// its top is exactly handY minus this.
constexpr int RaiseBy = 10;

void hideBoards(link::Client& c) {
    if (c.results.hero) c.results.hero->setVisible(false);
    if (c.results.score) c.results.score->setVisible(false);
}

void hideHuifu(link::Client& c) {
    // Checks the pointer first, so a click before the chat windows exist does not make the struct.
    if (c.shell.chatWindows) chatWindows(c).huifu.setVisible(false);
}

void pluginHearsF1(link::Client& c) {
    if (c.props.loaded()) c.props.propDll->setKeyDown(KeyF1);
}

// Alt then C opens the history. Esc leaves the sequence alone.
void altThenC(link::Client& c, int keyCode) {
    if (altThenCDone(c, keyCode)) showChatWindow(c);
}

void tableKeyDown(link::Client& c, int keyCode, bool fromPic2) {
    // F1 is not Esc, so after the boss key it still reaches altThenC, which clears the Alt and C
    // state.
    if (keyCode == KeyF1) bossKey(c, BossKeyFrom::Table);
    if (keyCode == KeyEsc) {
        escapeOnTable(c, fromPic2);
        return;
    }
    altThenC(c, keyCode);
    // Any pic2 key but Esc ends with the focus in the chat box, after the Alt and C check.
    if (fromPic2) {
        if (ui::TextBox* box = chatBox(c)) box->setFocus();
    }
}

}  // namespace

bool altThenCDone(link::Client& c, int keyCode) {
    auto& s = c.shell.altCKeyState;
    // Alt sets the first flag, C the second, any other key clears both; Alt then C, or C then Alt,
    // gives true, while Alt, X, C gives false. Both flags are cleared on success, so a lone C
    // afterwards does not fire again.
    if (keyCode == KeyAlt)
        s[0] = 1;
    else if (keyCode == KeyC)
        s[1] = 1;
    else
        s = {0, 0};
    if (s[0] != 1 || s[1] != 1) return false;
    s = {0, 0};
    return true;
}

void bossKey(link::Client& c, BossKeyFrom from) {
    ShellWindows& w = shellWindows(c);
    // A failing step is skipped and the next one runs.
    const auto step = [&c](const std::function<void()>& f) { c.ignoringErrors("boss key", f); };
    // Hiding loads a window that is not loaded; unloading destroys it.
    const auto hide = [&](LazyForm& f) { step([&f] { f.get().setVisible(false); }); };
    const auto unload = [&](LazyForm& f) { step([&f] { f.unload(); }); };
    const auto hideTalk = [&] { step([&c] { c.talk.setVisible(false); }); };
    // Every decision from now until the window is back is answered at once.
    const auto actAtOnce = [&] { step([&c] { c.link.countdownStart = 0; }); };

    step([&c] { c.shell.bossKeyOn = true; });
    // Window and MessageStrip unload the information card, ChatBox and Table only hide it. The
    // plug-in hears F1 here only for Table and MessageStrip, since formKeyDown and chatKeyDown
    // have already passed F1 to it.
    switch (from) {
    case BossKeyFrom::Window:
        unload(w.information);
        hideTalk();
        step([&c] { hideHuifu(c); });
        break;
    case BossKeyFrom::ChatBox:
    case BossKeyFrom::Table:
        hide(w.information);
        hideTalk();
        hide(w.vosSet);
        hide(w.frmExit);
        step([&c] { hideBoards(c); });
        actAtOnce();
        if (from == BossKeyFrom::Table) step([&c] { pluginHearsF1(c); });
        break;
    case BossKeyFrom::MessageStrip:
        unload(w.information);
        hideTalk();
        step([&c] { hideHuifu(c); });
        hide(w.vosSet);
        unload(w.frmExit);
        step([&c] { hideBoards(c); });
        actAtOnce();
        step([&c] { pluginHearsF1(c); });
        break;
    }
    // The minimise is a guarded step; the hall window call is not, so a fault there reaches the
    // caller.
    step([&c] { c.mainForm.setWindowState(ui::Form::WindowState::Minimized); });
    c.minimizeHallWindow();
}

void formKeyDown(link::Client& c, int& keyCode, int) {
    // F1..F6 is checked as a range of key codes; F2 to F6 are passed on here only while the chat
    // box lacks the focus, since chatKeyDown passes them while it has it.
    if (keyCode >= KeyF1 && keyCode <= KeyF6 && (keyCode == KeyF1 || !c.shell.chatHasFocus)) {
        c.ignoringErrors("window key", [&] {
            if (c.props.loaded()) c.props.propDll->setKeyDown(keyCode);
        });
    }
    if (keyCode == KeyF1) bossKey(c, BossKeyFrom::Window);
}

void chatKeyDown(link::Client& c, int& keyCode, int) {
    if (keyCode >= KeyF1 && keyCode <= KeyF6) {
        c.ignoringErrors("chat key", [&] {
            if (c.props.loaded()) c.props.propDll->setKeyDown(keyCode);
        });
    }
    if (keyCode == KeyF1) bossKey(c, BossKeyFrom::ChatBox);
}

// pic1 and pic2 differ only in the Esc path and pic2's focus move; pic1 also has a key-press
// handler that hands the focus to the chat box.
void pic1KeyDown(link::Client& c, int& keyCode, int) { tableKeyDown(c, keyCode, false); }

void pic1KeyDownIgnoringErrors(link::Client& c, int& keyCode, int shift) {
    c.ignoringErrors("table key", [&] { pic1KeyDown(c, keyCode, shift); });
}

void pic2KeyDown(link::Client& c, int& keyCode, int) { tableKeyDown(c, keyCode, true); }

void sysmsgKeyDown(link::Client& c, int& keyCode, int) {
    if (keyCode == KeyF1) bossKey(c, BossKeyFrom::MessageStrip);
}

void pic1KeyPress(link::Client& c, int& keyAscii) {
    // Esc, and any key while the window is minimised or maximised, leaves the focus where it is.
    if (keyAscii == KeyEsc || c.mainForm.windowState() != ui::Form::WindowState::Normal) return;
    ui::TextBox* box = chatBox(c);
    if (!box) return;
    // The character only moves the focus: it stays with the table and never
    // reaches the box, so Alt then C leaves no "c" for the next Enter to send.
    box->setSelStart(static_cast<int>(link::utf8Chars(box->text()).size()));
    box->setFocus();
}

void escapeOnTable(link::Client& c, bool fromPic2) {
    // Only pic1's Esc calls setbankstate(2) on the plug-in.
    if (!fromPic2 && c.props.loaded()) c.props.propDll->setbankstate(2);
    LazyForm& holder = shellWindows(c).frmExit;
    // Esc toggles: a shown dialog is hidden, not unloaded; otherwise it is loaded if needed and
    // centred, e.g. main left 1000 and width 9000 with a 4800-wide dialog gives left 3100.
    if (holder.shown()) {
        holder.ifLoaded()->setVisible(false);
        return;
    }
    ui::Form& f = holder.get();
    const ui::Form& m = c.mainForm;
    f.move(m.left() + (m.width() - f.width()) / 2, m.top() + (m.height() - f.height()) / 2);
    setRunawayWarning(c);
    f.setVisible(true);
    if (fromPic2) f.bringToFront();
}

void tableClick(link::Client& c) {
    // Hides without loading: hideHuifu and hideIfLoaded leave windows never made unmade.
    c.talk.setVisible(false);
    hideHuifu(c);
    if (c.results.score) c.results.score->setVisible(false);
    if (c.results.hero) c.results.hero->setVisible(false);
    ShellWindows& w = shellWindows(c);
    hideIfLoaded(w.vosSet);
    hideIfLoaded(w.frmExit);
}

void sysmsgClick(link::Client& c) { historyAreaClick(c); }

void pic1MouseMove(link::Client& c, double x, double y) {
    restoreToolbarPictures(c);

    auto& own = c.table.custom[0];
    // Only while anNiuState[2] is set and the player is seated. The hit box reaches RaiseBy below
    // the tile so the gap it left still counts; the first raised tile the pointer is not over
    // drops back, and the loop stops there.
    if (c.table.anNiuState[2] && !c.link.launch.isSpectator) {
        // A count running past the last of the 18 slots is cut back to end there.
        const int first = own.firstConcealed;
        // Example: first 2 with count 20 would end at slot 21, so the count becomes 16 and the
        // last slot is 17.
        if (first + own.concealedCount - 1 > table::SlotCount - 1) own.concealedCount = table::SlotCount - first;
        const int last = first + own.concealedCount - 1;
        for (int h = std::max(first, 0); h <= last; ++h) {
            ui::Control* tile = table::tileControl(c, own.slots[static_cast<std::size_t>(h)].img);
            if (!tile || tile->top() != own.handY - RaiseBy) continue;
            const bool over = tile->left() < x && x < tile->left() + tile->width() && tile->top() < y &&
                              y < tile->top() + tile->height() + RaiseBy;
            if (!over) {
                tile->setTop(own.handY);
                break;
            }
        }
    }

    if (ui::Form* card = shellWindows(c).information.ifLoaded(); card && card->visible()) card->setVisible(false);
    if (c.shell.bankHover) {
        c.shell.bankHover = false;
        if (ui::Control* bank = c.mainForm.find("Bank")) (void)table::loadPicture(c, link::BankNormalId, *bank);
    }
    c.video.qvVideoShown = false;
    // Seats are kept as 1..4 and the plug-in gets 0..3; the seat is then zeroed, so the next move
    // does not hide the video again.
    if (c.video.qvVideoSeat >= 1 && c.video.qvVideoSeat <= 4) {
        if (c.props.loaded()) c.props.propDll->showQvVideo(c.video.qvVideoSeat - 1, false, 0);
        c.video.qvVideoSeat = 0;
    }
    if (c.video.ownVideoOn) {
        if (ui::Control* tip = c.mainForm.find("Tiplbl"); tip && tip->visible()) tip->setVisible(false);
    }
}

void installKeys(link::Client& c) {
    // With the key preview on, the window's own handler hears each key first.
    using KeyHandler = std::function<void(int&, int)>;
    // Each wrapped handler runs the window's formKeyDown first while key preview is on, so F1 on
    // pic1 calls bossKey for Window and then for Table.
    const auto previewed = [&c](KeyHandler own) -> KeyHandler {
        return [&c, own = std::move(own)](int& key, int shift) {
            if (c.shell.keyPreview) formKeyDown(c, key, shift);
            own(key, shift);
        };
    };
    if (c.pic1) {
        c.pic1->onKeyDown = previewed([&c](int& key, int shift) { pic1KeyDownIgnoringErrors(c, key, shift); });
        c.pic1->onClick = [&c] { tableClick(c); };
        c.pic1->onMouseMove = [&c](const ui::MouseEvent& e) { pic1MouseMove(c, e.x, e.y); };
        c.pic1->onKeyPress = [&c](int& key) { c.ignoringErrors("table key", [&] { pic1KeyPress(c, key); }); };
    }
    if (c.pic2) {
        c.pic2->onKeyDown = previewed(
            [&c](int& key, int shift) { c.ignoringErrors("table key", [&] { pic2KeyDown(c, key, shift); }); });
        c.pic2->onClick = [&c] { tableClick(c); };
    }
    // Empty message strip slots are skipped; a click on a strip toggles the history like Lbchat.
    for (ui::ListBox* strip : c.sysmsg) {
        if (!strip) continue;
        strip->onKeyDown = previewed([&c](int& key, int shift) { sysmsgKeyDown(c, key, shift); });
        strip->onClick = [&c] { sysmsgClick(c); };
    }
    if (ui::TextBox* box = chatBox(c)) {
        box->onKeyDown =
            previewed([&c](int& key, int shift) { c.ignoringErrors("chat key", [&] { chatKeyDown(c, key, shift); }); });
    }
}

}  // namespace mj::shell
