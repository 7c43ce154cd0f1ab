// window_host_test.cpp: every window the client can show is a real window:
// the window host has been given it by the time it shows. The cases are every
// form the client makes (the windows its shut-down unloads, and the video
// panels), each reached the way the client reaches it.
#include <algorithm>
#include <functional>

#include "claims/claim_choices.h"
#include "dispatch/dispatch_fixture.h"
#include "shell/chat_install.h"
#include "shell/chat_windows.h"
#include "shell/exit_dialogs.h"
#include "shell/player_card.h"
#include "shell/shell_windows.h"
#include "table/table_fixture.h"
#include "video/panels.h"
#include "video/video_state.h"

namespace mj::test {
namespace {

using platform::Millis;

class WindowHostTest : public ClientFixture {
protected:
    platform::sim::SimWindowHost host;

    void SetUp() override {
        addTablePictures(sim);
        ClientFixture::SetUp();
        shell::setWindowHost(*client, host);
        ASSERT_FALSE(start("zhang$pw$127.0.0.1$9000$"));
        sim.socket.acceptConnection();
        ASSERT_FALSE(run(Millis(200)));
        client->table.custom[0].seat = 1;
        client->link.loggedIn = true;
    }
    void TearDown() override { client->shell.windowHost = nullptr; }

public:
    bool attached(const ui::Form& f) const {
        return std::find(host.attached.begin(), host.attached.end(), &f) != host.attached.end();
    }

    // An offer of 胡 that the server marks as lacking fan, then the player's
    // press on 胡: the notice says so.
    void pressHuWithoutEnoughFan() {
        WireMessage offer = message(CmdOfferClaims, 1);
        setValue(offer, 0, OpHu | OpPass);
        setValue(offer, 1, 1);
        offer[100] = 60;
        deliver(offer);
        ASSERT_FALSE(run(Millis(100)));
        control(*client, "Operation", 3).onClick();
    }
};

struct ShownForm {
    const char* name;
    std::function<void(WindowHostTest&, link::Client&)> show;
    std::function<ui::Form*(link::Client&)> form;
};

ui::Form* lazy(shell::LazyForm& f) { return f.ifLoaded(); }

TEST_F(WindowHostTest, EveryFormTheClientShowsHasAWindow) {
    const ShownForm cases[] = {
        {"MainForm", [](WindowHostTest&, link::Client&) {}, [](link::Client& c) { return &c.mainForm; }},
        {"Score", [](WindowHostTest&, link::Client& c) { control(c, "AnNiu", 5).onClick(); },
         [](link::Client& c) { return c.results.score.get(); }},
        {"Hero", [](WindowHostTest&, link::Client& c) { control(c, "AnNiu", 6).onClick(); },
         [](link::Client& c) { return c.results.hero.get(); }},
        {"frmZhahu", [](WindowHostTest& t, link::Client&) { t.pressHuWithoutEnoughFan(); },
         [](link::Client& c) { return &c.frmZhahu; }},
        {"Talk", [](WindowHostTest&, link::Client& c) { shell::showChatWindow(c); },
         [](link::Client& c) { return &c.talk; }},
        {"huifu", [](WindowHostTest&, link::Client& c) { shell::phraseAreaClick(c, 1); },
         [](link::Client& c) { return &shell::chatWindows(c).huifu; }},
        {"VosSet", [](WindowHostTest&, link::Client& c) { control(c, "AnNiu", 3).onClick(); },
         [](link::Client& c) { return lazy(shell::shellWindows(c).vosSet); }},
        {"frmExit", [](WindowHostTest&, link::Client& c) { control(c, "AnNiu", 8).onClick(); },
         [](link::Client& c) { return lazy(shell::shellWindows(c).frmExit); }},
        {"frmOtherExit", [](WindowHostTest&, link::Client& c) { shell::showOtherExit(c, "x"); },
         [](link::Client& c) { return lazy(shell::shellWindows(c).frmOtherExit); }},
        {"Information",
         [](WindowHostTest&, link::Client& c) {
             c.dispatch.player[2].nickName = "对家";
             shell::showPlayerCard(c, 2);
         },
         [](link::Client& c) { return lazy(shell::shellWindows(c).information); }},
        {"frmSpeakBox", [](WindowHostTest&, link::Client& c) { shell::showSpeakBubble(c, 1, "快点吧"); },
         [](link::Client& c) {
             auto& box = shell::chatWindows(c).bubbles[1];
             return box ? &box->form : nullptr;
         }},
        {"frm_Local", [](WindowHostTest&, link::Client& c) { video::togglePanel(c, 0); },
         [](link::Client& c) { return c.video.panels[0].form.get(); }},
        {"frm_Remote2", [](WindowHostTest&, link::Client& c) { video::togglePanel(c, 2); },
         [](link::Client& c) { return c.video.panels[2].form.get(); }},
    };
    for (const ShownForm& k : cases) {
        SCOPED_TRACE(k.name);
        k.show(*this, *client);
        const ui::Form* f = k.form(*client);
        ASSERT_NE(f, nullptr) << "not made";
        EXPECT_EQ(f->name(), k.name);
        EXPECT_TRUE(f->visible()) << "not shown";
        EXPECT_TRUE(attached(*f)) << "shown without a window";
    }
}

// Minimising hides the notice itself, not only its flag: it is a window of
// its own and would stay over the desktop.
TEST_F(WindowHostTest, MinimisingHidesTheNotEnoughFanNotice) {
    pressHuWithoutEnoughFan();
    ASSERT_TRUE(client->frmZhahu.visible());
    client->mainForm.setWindowState(ui::Form::WindowState::Minimized);
    EXPECT_FALSE(client->frmZhahu.visible());
    EXPECT_FALSE(client->claims.zhahuShown);
    client->mainForm.setWindowState(ui::Form::WindowState::Normal);
    EXPECT_FALSE(client->frmZhahu.visible());
}

}  // namespace
}  // namespace mj::test
