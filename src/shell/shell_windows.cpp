// shell_windows.cpp: the holders of the shell's made-on-use windows.
#include "shell/shell_windows.h"

#include "link/client.h"
#include "shell/chat_windows.h"
#include "shell/exit_dialogs.h"
#include "shell/player_card.h"
#include "shell/settings_dialog.h"
#include "shell/speak_box.h"

namespace mj::shell {
namespace {

// Soon after an unload, from the message loop: no handler of the window runs then.
constexpr platform::Millis ReapDelay{10};

}  // namespace

// Each holder gets its window name and a loader that builds the form the first time it is needed.
ShellWindows::ShellWindows(link::Client& c)
    : frmExit("frmExit", [&c](ui::Form& f) { loadExitDialog(c, f); }),
      frmOtherExit("frmOtherExit", [&c](ui::Form& f) { loadOtherExit(c, f); }),
      vosSet("VosSet", [&c](ui::Form& f) { loadSettingsDialog(c, f); }),
      information("Information", [&c](ui::Form& f) { loadPlayerCard(c, f); }) {
    // A one-shot timer: it disables itself first, then collects the four windows. Any fault is
    // logged under "window reaper" and dropped.
    reaper = c.p.clock.createTimer(ReapDelay, [this, &c] {
        reaper->setEnabled(false);
        c.ignoringErrors("window reaper", [this] {
            for (LazyForm* f : {&frmExit, &frmOtherExit, &vosSet, &information}) f->collect();
        });
    });
    for (LazyForm* f : {&frmExit, &frmOtherExit, &vosSet, &information}) {
        // A made form is attached to the window host and detached before it is destroyed. Retiring
        // a form arms the reaper.
        f->onMade = [&c](ui::Form& form) { giveToWindowHost(c, form); };
        f->onDestroy = [&c](ui::Form& form) { takeFromWindowHost(c, form); };
        f->onRetired = [this] { reaper->setEnabled(true); };
    }
}

ShellWindows& shellWindows(link::Client& c) {
    // Made once per client on the first call and kept in the shell state after that.
    if (!c.shell.windows) c.shell.windows = std::make_shared<ShellWindows>(c);
    return *c.shell.windows;
}

void setWindowHost(link::Client& c, platform::WindowHost& host) {
    c.shell.windowHost = &host;
    // The two result boards may not exist yet; a null one is skipped.
    for (ui::Form* f : {&c.mainForm, c.results.score.get(), c.results.hero.get(), &c.frmZhahu}) {
        if (f) host.attach(*f);
    }
}

void giveToWindowHost(link::Client& c, ui::Form& f) {
    if (c.shell.windowHost) c.shell.windowHost->attach(f);
}

void takeFromWindowHost(link::Client& c, ui::Form& f) {
    if (c.shell.windowHost) c.shell.windowHost->detach(f);
}

void makePopupTranslucent(link::Client& c, ui::Form& f) {
    // The popup alpha is set only when the chat windows report layered popups.
    if (chatWindows(c).layeredPopups) (void)setWindowAlpha(f, PopupAlpha);
}

void hideIfLoaded(LazyForm& f) {
    if (ui::Form* form = f.ifLoaded()) form->setVisible(false);
}

}  // namespace mj::shell
