// browsers_test.cpp: the banner pane's events and the seat-change screen's
// pane, opening and closing.
#include <gtest/gtest.h>

#include "shell/browsers.h"
#include "shell/shell_fixture.h"

namespace mj::test {
namespace {

// Adds two helpers: one fetches the banner pane, WebBrowser1, and one feeds the client a login
// reply for the own seat. That reply has value 3 set to 1 and the page address as text from byte
// 16.
class BrowsersTest : public ShellFixture {
protected:
    ui::Control& banner() { return control(*client, "WebBrowser1"); }
    void loginWith(const std::string& url) {
        WireMessage reply = message(CmdLoginResult, OwnSeat);
        setValue(reply, 3, 1);
        setText(reply, 16, url);
        // An ASSERT inside a void helper only leaves the helper, so a test calling loginWith keeps
        // running after this check fails.
        ASSERT_FALSE(receive(reply));
    }
};

TEST_F(BrowsersTest, ACompletedBannerSitsOverTheMascotUntilAPageFails) {
    loginWith("http://example.test/ad");
    EXPECT_TRUE(banner().visible());
    EXPECT_EQ(client->dispatch.adPageUrl, "http://example.test/ad.gamead");
    // Hiding the banner first proves that the document-complete event is what shows it again.
    banner().setVisible(false);
    client->dispatch.banner->onDocumentComplete("http://example.test/ad");
    const ui::Control& bird = control(*client, "Bird");
    EXPECT_TRUE(banner().visible());
    // The banner is placed 2 units right of and 2 units below the Bird control's corner.
    EXPECT_EQ(banner().left(), bird.left() + 2);
    EXPECT_EQ(banner().top(), bird.top() + 2);

    client->dispatch.banner->onNavigateError("http://example.test/ad", -1);
    EXPECT_FALSE(banner().visible());
    EXPECT_TRUE(client->shell.bannerFailed);
    client->dispatch.banner->onDocumentComplete("http://example.test/ad");
    EXPECT_FALSE(banner().visible());
}

TEST_F(BrowsersTest, OnlyWebAddressesAreNavigated) {
    // A file address is neither navigated nor turned into an ad page address: the banner stays
    // hidden and adPageUrl stays empty.
    loginWith("file:///c:/secret");
    EXPECT_FALSE(banner().visible());
    EXPECT_EQ(client->dispatch.adPageUrl, "");
}

TEST_F(BrowsersTest, AFailedSeatChangePageHidesItsPaneUntilTheNextOpening) {
    shell::openSeatChange(*client);
    auto& pane = control(*client, "WebBrowser2");
    EXPECT_TRUE(pane.visible());
    // Unlike the banner, this pane leaves no lasting failure flag: the next openSeatChange shows
    // it again.
    client->dispatch.seatChangePage->onNavigateError("x", -1);
    EXPECT_FALSE(pane.visible());
    shell::openSeatChange(*client);
    EXPECT_TRUE(pane.visible());
}

// A browser that notes which control each page was asked for over.
class PaneBrowser : public platform::Browser {
public:
    // Only a reference to the caller's log is kept, so the vector must outlive the browser.
    explicit PaneBrowser(std::vector<std::string>& log) : log_(log) {}
    void setPane(ui::Control* pane) override { pane_ = pane; }
    void navigate(const std::string& url) override { log_.push_back((pane_ ? pane_->name() : "none") + " " + url); }

private:
    std::vector<std::string>& log_;
    ui::Control* pane_ = nullptr;
};

TEST_F(BrowsersTest, TheSeatChangeCaptionGrowsADotEvery300Ms) {
    shell::openSeatChange(*client);
    auto& caption = control(*client, "LblShuffle");
    // The first sample is the caption right after opening. Five 300 ms ticks then give two, three,
    // four and five dots, and the count wraps back to two.
    std::vector<std::string> seen{caption.caption()};
    for (int tick = 0; tick < 5; ++tick) {
        ASSERT_FALSE(run(platform::Millis(300)));
        seen.push_back(caption.caption());
    }
    const std::string base = "正在随机换座中";
    EXPECT_EQ(seen, (std::vector<std::string>{base + "..", base + "..", base + "...", base + "....", base + ".....",
                                              base + ".."}));
    EXPECT_TRUE(client->dispatch.seating.shuffling);
}

TEST_F(BrowsersTest, EachPageIsAskedForOverItsOwnPane) {
    std::vector<std::string> pages;
    // Both browsers are swapped for logging ones before the login, so every navigate call is
    // recorded in order.
    client->dispatch.banner = std::make_unique<PaneBrowser>(pages);
    client->dispatch.seatChangePage = std::make_unique<PaneBrowser>(pages);
    loginWith("http://example.test/ad");
    shell::openSeatChange(*client);
    EXPECT_EQ(pages, (std::vector<std::string>{"WebBrowser1 http://example.test/ad",
                                               "WebBrowser2 http://example.test/ad.gamead"}));
}

TEST_F(BrowsersTest, LeavingTakesTheSeatChangeScreenDown) {
    // Set beforehand so the test can show that leaveTable clears this flag as well as shuffling.
    client->dispatch.seating.shuffleWanted = true;
    shell::openSeatChange(*client);
    link::leaveTable(*client);
    EXPECT_FALSE(client->shell.timerShuffle->enabled());
    EXPECT_FALSE(client->dispatch.seating.shuffling);
    EXPECT_FALSE(client->dispatch.seating.shuffleWanted);
    for (const char* name : {"LblShuffle", "ImgShuffle", "WebBrowser2"}) EXPECT_FALSE(control(*client, name).visible());
}

}  // namespace
}  // namespace mj::test
