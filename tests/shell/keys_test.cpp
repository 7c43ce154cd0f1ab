// keys_test.cpp: the boss key, Alt then C, Esc, typing on the table, table
// clicks and the pointer over the table.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/keys.h"
#include "shell/shell_fixture.h"

namespace mj::test {
namespace {

class KeysTest : public ShellFixture {
protected:
    void keyOn(ui::Control& target, int key) {
        ASSERT_TRUE(target.onKeyDown);
        target.onKeyDown(key, 0);
    }
    void keys(ui::Control& target, std::initializer_list<int> codes) {
        for (int k : codes) keyOn(target, k);
    }
};

// Each caller of the boss key runs its own list of steps; with the window's
// key preview on, the window's list runs first and then the control's.
TEST_F(KeysTest, EachBossKeyCallerRunsItsOwnSteps) {
    enum Exit { Shown, Hidden, Unloaded };
    const struct {
        const char* caller;  // a control's name, or "toolbar" for button 4
        bool preview;
        int pluginF1s, hallMinimised;
        bool countdownZeroed, settingsHidden;
        Exit exitDialog;
        bool boardsHidden, cardLoaded, phrasesHidden;
    } cases[] = {
        // Button 4 hides the boards and the settings itself, then the window's
        // handler runs with F1: the countdown and the exit dialog stay.
        {"toolbar", false, 1, 1, false, true, Shown, true, false, true},
        {"Chat", false, 1, 1, true, true, Hidden, true, true, false},
        {"Pic1", false, 1, 1, true, true, Hidden, true, true, false},
        {"Pic2", false, 1, 1, true, true, Hidden, true, true, false},
        {"Sysmsg", false, 1, 1, true, true, Unloaded, true, false, true},
        // The window's list, then the control's: the plug-in hears F1 twice,
        // the card is unloaded and loaded again hidden, the hall minimised twice.
        {"Pic1", true, 2, 2, true, true, Hidden, true, true, true},
        {"Chat", true, 2, 2, true, true, Hidden, true, true, true},
        {"Sysmsg", true, 2, 2, true, true, Unloaded, true, false, true},
    };
    for (const auto& k : cases) {
        const std::string what = std::string(k.caller) + (k.preview ? " with preview" : "");
        client->mainForm.setWindowState(ui::Form::WindowState::Normal);
        client->shell.bossKeyOn = false;
        client->shell.keyPreview = k.preview;
        loadPlugin();
        sim.hall.minimized.clear();
        client->link.countdownStart = 5;
        client->talk.setVisible(true);
        client->results.hero->setVisible(true);
        client->results.score->setVisible(true);
        windows().vosSet.get().setVisible(true);
        windows().frmExit.get().setVisible(true);
        windows().information.get().setVisible(true);
        shell::chatWindows(*client).huifu.setVisible(true);
        const int cardLoads = windows().information.loads();

        if (std::string(k.caller) == "toolbar") {
            button(4).onClick();
        } else {
            ui::Control* target = std::string(k.caller) == "Chat" ? box : client->mainForm.find(k.caller, 0);
            if (std::string(k.caller) == "Pic1") target = client->pic1;
            if (std::string(k.caller) == "Pic2") target = client->pic2;
            ASSERT_NE(target, nullptr) << what;
            keyOn(*target, shell::KeyF1);
        }
        EXPECT_EQ(std::count(plugin->keys.begin(), plugin->keys.end(), shell::KeyF1), k.pluginF1s) << what;
        EXPECT_EQ(static_cast<int>(sim.hall.minimized.size()), k.hallMinimised) << what;
        EXPECT_TRUE(minimized()) << what;
        EXPECT_TRUE(client->shell.bossKeyOn) << what;
        EXPECT_EQ(client->link.countdownStart, k.countdownZeroed ? 0 : 5) << what;
        EXPECT_FALSE(client->talk.visible()) << what;
        EXPECT_EQ(!windows().vosSet.shown(), k.settingsHidden) << what;
        EXPECT_EQ(windows().frmExit.isLoaded(), k.exitDialog != Unloaded) << what;
        EXPECT_EQ(windows().frmExit.shown(), k.exitDialog == Shown) << what;
        EXPECT_EQ(!client->results.hero->visible() && !client->results.score->visible(), k.boardsHidden) << what;
        EXPECT_EQ(windows().information.isLoaded(), k.cardLoaded) << what;
        EXPECT_FALSE(windows().information.shown()) << what;
        // Unloaded by the window's list, loaded again by the control's hiding.
        if (k.preview && k.cardLoaded) {
            EXPECT_EQ(windows().information.loads(), cardLoads + 1) << what;
        }
        EXPECT_EQ(!shell::chatWindows(*client).huifu.visible(), k.phrasesHidden) << what;
    }
}

// A decision offered while the window is hidden by button 4 keeps the
// player's own time: the window's handler does not zero the countdown.
TEST_F(KeysTest, TheToolbarsBossKeyKeepsTheDecisionTime) {
    client->link.countdownStart = 8;
    button(4).onClick();
    EXPECT_EQ(client->link.countdownStart, 8);
    keyOn(*client->pic1, shell::KeyF1);
    EXPECT_EQ(client->link.countdownStart, 0);
}

TEST_F(KeysTest, RestoringTheWindowEndsTheBossKey) {
    keyOn(*client->pic1, shell::KeyF1);
    client->mainForm.setWindowState(ui::Form::WindowState::Normal);
    EXPECT_FALSE(client->shell.bossKeyOn);
    EXPECT_EQ(client->link.countdownStart, 8);
}

// F2 to F6 reach the plug-in once: from the chat box's handler while it has
// the focus, else from the window's (the key preview the loader turned on).
TEST_F(KeysTest, FunctionKeysReachThePluginOnce) {
    loadPlugin();
    client->shell.keyPreview = true;
    box->setFocus();
    keyOn(*box, 114);
    box->focusChanged(false);
    keyOn(*client->pic1, 115);
    keyOn(*client->sysmsg[0], 116);
    keyOn(*client->pic1, 118);  // F7 is not the plug-in's
    EXPECT_EQ(plugin->keys, (std::vector<int>{114, 115, 116}));
}

TEST_F(KeysTest, AltThenCOpensTheHistory) {
    const struct {
        std::vector<int> keys;
        bool opens;
    } cases[] = {{{shell::KeyAlt, shell::KeyC}, true},
                 {{shell::KeyC, shell::KeyAlt}, true},
                 {{shell::KeyAlt, shell::KeyAlt, shell::KeyAlt, shell::KeyC}, true},
                 {{shell::KeyAlt, shell::KeyEsc, shell::KeyC}, true},
                 {{shell::KeyAlt, 88, shell::KeyC}, false},
                 {{shell::KeyC}, false}};
    for (const auto& k : cases) {
        client->talk.setVisible(false);
        client->shell.altCKeyState = {0, 0};
        for (int key : k.keys) keyOn(*client->pic1, key);
        EXPECT_EQ(client->talk.visible(), k.opens) << k.keys.size();
    }
}

TEST_F(KeysTest, EscTogglesTheExitDialogCentredOnTheWindow) {
    loadPlugin();
    client->link.inGame = true;
    keyOn(*client->pic1, shell::KeyEsc);
    ASSERT_TRUE(windows().frmExit.shown());
    const ui::Form& f = windows().frmExit.get();
    const ui::Form& m = client->mainForm;
    EXPECT_DOUBLE_EQ(f.left(), m.left() + (m.width() - f.width()) / 2);
    EXPECT_DOUBLE_EQ(f.top(), m.top() + (m.height() - f.height()) / 2);
    EXPECT_FALSE(f.topmost());
    EXPECT_TRUE(f.find("Label2")->visible());
    keyOn(*client->pic1, shell::KeyEsc);
    EXPECT_FALSE(windows().frmExit.shown());
    keyOn(*client->pic2, shell::KeyEsc);
    EXPECT_TRUE(windows().frmExit.shown());
    // The bank call comes from Pic1 only.
    EXPECT_EQ(plugin->bankStates, (std::vector<int>{2, 2}));
}

// The character typed on the table only moves the focus: the box does not
// get it, the caret goes to the end of what the box holds.
TEST_F(KeysTest, TheCharacterTypedOnTheTableMovesTheFocusWithoutLandingInTheBox) {
    for (const char* held : {"", "早"}) {
        box->setText(held);
        box->setSelStart(0);
        int key = 'a';
        client->pic1->onKeyPress(key);
        EXPECT_EQ(key, 'a') << "the character is neither changed nor cancelled";
        EXPECT_EQ(box->text(), held);
        EXPECT_EQ(box->selStart(), static_cast<int>(link::utf8Chars(held).size()));
        EXPECT_TRUE(client->shell.chatHasFocus);
    }
    // Not while the window is minimised.
    box->setText("");
    client->mainForm.setWindowState(ui::Form::WindowState::Minimized);
    int key = 'b';
    client->pic1->onKeyPress(key);
    EXPECT_EQ(box->text(), "");
}

TEST_F(KeysTest, TableClickClosesThePopUpsButNotTheCard) {
    client->talk.setVisible(true);
    client->results.score->setVisible(true);
    windows().vosSet.get().setVisible(true);
    windows().frmExit.get().setVisible(true);
    windows().information.get().setVisible(true);
    client->pic1->onClick();
    EXPECT_FALSE(client->talk.visible());
    EXPECT_FALSE(client->results.score->visible());
    EXPECT_FALSE(windows().vosSet.shown());
    EXPECT_FALSE(windows().frmExit.shown());
    EXPECT_TRUE(windows().information.shown());
}

TEST_F(KeysTest, MessageStripClickTogglesTheHistory) {
    client->sysmsg[0]->onClick();
    EXPECT_TRUE(client->talk.visible());
    client->sysmsg[1]->onClick();
    EXPECT_FALSE(client->talk.visible());
}

class RaisedTileTest : public KeysTest {
protected:
    ui::Control* tile = nullptr;
    void SetUp() override {
        KeysTest::SetUp();
        auto& own = client->table.custom[0];
        own.firstConcealed = 4;
        own.concealedCount = 16;  // past the last slot
        own.handY = 600;
        for (auto& s : own.slots) s.img = -1;
        own.slots[5].img = 7;
        tile = table::tileControl(*client, 7);
        ASSERT_NE(tile, nullptr);
        tile->move(100, own.handY - 10, 40, 57);
        client->table.anNiuState[2] = true;
    }
    void pointerAt(double x, double y) { client->pic1->onMouseMove({0, 0, x, y}); }
};

TEST_F(RaisedTileTest, StaysWhileThePointerIsOnItOrInTheGapBelow) {
    pointerAt(120, 600);  // on the tile
    pointerAt(120, 645);  // in the 10 pixels it was lifted by
    EXPECT_EQ(tile->top(), 590);
    pointerAt(90, 600);  // left of it
    EXPECT_EQ(tile->top(), 600);
    // A count past the last of the 18 slots is cut back to end at slot 17.
    EXPECT_EQ(client->table.custom[0].concealedCount, 14);
}

TEST_F(RaisedTileTest, AWatcherOrAnArmedStartButtonLeavesItRaised) {
    client->table.anNiuState[2] = false;
    pointerAt(0, 0);
    EXPECT_EQ(tile->top(), 590);
}

TEST_F(KeysTest, PointerOverTheTableEndsEveryHover) {
    loadPlugin();
    client->video.qvVideoSeat = 3;
    client->shell.bankHover = true;
    windows().information.get().setVisible(true);
    client->pic1->onMouseMove({});
    EXPECT_EQ(plugin->videos, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_EQ(client->video.qvVideoSeat, 0);
    EXPECT_FALSE(client->shell.bankHover);
    EXPECT_EQ(shownResource(control(*client, "Bank")), link::BankNormalId);
    EXPECT_FALSE(windows().information.shown());
}

}  // namespace
}  // namespace mj::test
