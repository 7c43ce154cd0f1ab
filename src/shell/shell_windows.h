// shell_windows.h: the shell's pop-up windows that are made on first use and
// unloaded by their own buttons: the exit dialog `frmExit`, the table-ended
// notice `frmOtherExit`, the settings dialog `VosSet` and the player card
// `Information`.
#pragma once
#include <memory>

#include "platform/clock.h"
#include "platform/window_host.h"
#include "shell/lazy_form.h"

namespace mj::link {
class Client;
}

namespace mj::shell {

struct ShellWindows {
    explicit ShellWindows(link::Client& c);
    LazyForm frmExit;
    LazyForm frmOtherExit;
    LazyForm vosSet;
    LazyForm information;
    // Destroys unloaded windows once their handlers have returned.
    std::unique_ptr<platform::Timer> reaper;
    // Inside the exit dialog's or the notice's leave: a second click waits.
    bool leaving = false;
};

[[nodiscard]] ShellWindows& shellWindows(link::Client& c);

// Hands the client the host that gives its forms their windows, and gives it
// at once the windows the client makes with itself: the main window, the two
// result boards and the not-enough-fan notice. Call before start-up.
void setWindowHost(link::Client& c, platform::WindowHost& host);

// A pop-up made after start-up gets its window from the window host, and
// gives it back before it is destroyed; without a host (most tests) neither
// happens.
void giveToWindowHost(link::Client& c, ui::Form& f);
void takeFromWindowHost(link::Client& c, ui::Form& f);

// The translucency step every pop-up runs when it is made.
void makePopupTranslucent(link::Client& c, ui::Form& f);

// Hides a window only when it is loaded (hiding need not make it).
void hideIfLoaded(LazyForm& f);

}  // namespace mj::shell
