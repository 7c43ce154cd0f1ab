// browsers.cpp: the banner and the seat-change screen.
#include "shell/browsers.h"

#include "link/client.h"

namespace mj::shell {
namespace {

// Tick rate while the seat-change screen is open; the timer is created at 1000 ms and switched to
// this in openSeatChange.
constexpr platform::Millis ShuffleInterval{300};

// Returns null for an absent control, and every caller checks it before use.
ui::Control* find(link::Client& c, std::string_view name) { return c.mainForm.find(name); }

}  // namespace

// Starts the caption from the first text. If installBrowsers could not create the page, it is
// created here; a page that still cannot be made is skipped, and the pane is still shown.
void openSeatChange(link::Client& c) {
    if (ui::Control* bar = find(c, "ImgShuffle")) {
        bar->setVisible(true);
        bar->bringToFront();
    }
    ui::Control* caption = find(c, "LblShuffle");
    if (caption) {
        caption->setVisible(true);
        caption->bringToFront();
    }
    if (c.shell.timerShuffle) {
        c.shell.timerShuffle->setInterval(ShuffleInterval);
        c.shell.timerShuffle->setEnabled(true);
    }
    auto& d = c.dispatch;
    if (!d.seatChangePage) d.seatChangePage = c.p.components.createBrowser();
    ui::Control* pane = find(c, "WebBrowser2");
    if (d.seatChangePage) {
        d.seatChangePage->setPane(pane);
        d.seatChangePage->navigate(d.adPageUrl);
    }
    if (pane) {
        pane->bringToFront();
        pane->setVisible(true);
    }
    c.shell.shufflePos = 0;
    if (caption) caption->setCaption(std::string(ShuffleText[0]));
    d.seating.shuffling = true;
}

// Cycles pos through 0..3; for example, pos 3 shows ShuffleText[3] and then wraps to 0. An
// out-of-range pos is reset before it indexes the table.
void shuffleTick(link::Client& c) {
    int& pos = c.shell.shufflePos;
    if (pos < 0 || pos > 3) pos = 0;
    if (ui::Control* caption = find(c, "LblShuffle"))
        caption->setCaption(std::string(ShuffleText[static_cast<std::size_t>(pos)]));
    if (++pos > 3) pos = 0;
}

// Clears both shuffleWanted and shuffling, so a seat change must be asked for again.
void closeSeatChange(link::Client& c) {
    for (const char* name : {"LblShuffle", "ImgShuffle", "WebBrowser2"}) {
        if (ui::Control* x = find(c, name)) x->setVisible(false);
    }
    if (c.shell.timerShuffle) c.shell.timerShuffle->setEnabled(false);
    c.dispatch.seating.shuffleWanted = false;
    c.dispatch.seating.shuffling = false;
}

void bannerDocumentComplete(link::Client& c) {
    // Once a navigate error has set bannerFailed, later completions never show the pane again.
    if (c.shell.bannerFailed) return;
    ui::Control* pane = find(c, "WebBrowser1");
    ui::Control* bird = find(c, "Bird");
    if (!pane || !bird) return;
    // The pane sits 2 units inside Bird's top-left corner.
    pane->move(bird->left() + 2, bird->top() + 2);
    pane->bringToFront();
    pane->setVisible(true);
}

void bannerNavigateError(link::Client& c) {
    if (ui::Control* pane = find(c, "WebBrowser1")) pane->setVisible(false);
    c.shell.bannerFailed = true;
}

// Only hides the pane and sets no flag, so the next openSeatChange shows it again.
void seatChangeNavigateError(link::Client& c) {
    if (ui::Control* pane = find(c, "WebBrowser2")) pane->setVisible(false);
}

// Creates any missing browser and wires its handlers. Until openSeatChange starts the timer, it is
// left to whatever state createTimer gives it.
void installBrowsers(link::Client& c) {
    // The seat-change tick has no trap of its own: an error takes the fatal path.
    c.shell.timerShuffle =
        c.p.clock.createTimer(platform::Millis(1000), [&c] { c.trapped("seat change", [&c] { shuffleTick(c); }); });
    c.shell.shufflePos = 0;
    auto& d = c.dispatch;
    if (!d.banner) d.banner = c.p.components.createBrowser();
    if (d.banner) {
        d.banner->onDocumentComplete = [&c](const std::string&) { bannerDocumentComplete(c); };
        d.banner->onNavigateError = [&c](const std::string&, int) { bannerNavigateError(c); };
    }
    if (!d.seatChangePage) d.seatChangePage = c.p.components.createBrowser();
    if (d.seatChangePage)
        d.seatChangePage->onNavigateError = [&c](const std::string&, int) { seatChangeNavigateError(c); };
}

}  // namespace mj::shell
