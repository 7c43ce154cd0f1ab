// exit_dialogs_test.cpp: leaving by the exit dialog and by the table-ended
// notice, and the windows' life: made on first use, unloaded by their buttons.
#include <gtest/gtest.h>

#include "shell/exit_dialogs.h"
#include "shell/lazy_form.h"
#include "shell/shell_fixture.h"

namespace mj::test {
namespace {

// The builder runs only at get(). Unloading a form that was never made neither builds it nor calls
// onRetired.
TEST(LazyForm, MadeOnFirstUseAndUnloadingNothingDoesNothing) {
    int loads = 0, retired = 0;
    shell::LazyForm holder("frmX", [&](ui::Form& f) {
        ++loads;
        f.add<ui::Label>("Label1", -1);
    });
    holder.onRetired = [&] { ++retired; };
    holder.unload();
    EXPECT_FALSE(holder.isLoaded());
    EXPECT_EQ(loads + retired, 0);
    EXPECT_FALSE(holder.shown());
    EXPECT_EQ(loads, 0);

    ui::Form& first = holder.get();
    first.find("Label1")->setCaption("changed");
    // The second get returns the same form without building again, so loads stays at 1.
    holder.get().setVisible(true);
    EXPECT_EQ(loads, 1);
    holder.unload();
    // Kept, hidden, until collected: its own handler may still be running.
    EXPECT_EQ(retired, 1);
    EXPECT_EQ(holder.retiredCount(), 1u);
    EXPECT_FALSE(first.visible());
    // The unloaded form is retired and hidden, and the next get builds a fresh one, so the changed
    // caption is gone.
    EXPECT_EQ(holder.get().find("Label1")->caption(), "");  // made again in its design state
    EXPECT_EQ(loads, 2);
    holder.collect();
    EXPECT_EQ(holder.retiredCount(), 0u);
}

class ExitDialogTest : public ShellFixture {
protected:
    // Both helpers go through get(), so merely fetching a button makes its window.
    ui::Control& exitButton(const char* name) { return *windows().frmExit.get().find(name); }
    ui::Control& noticeButton(const char* name) { return *windows().frmOtherExit.get().find(name); }
    int leaveMessages() {
        int n = 0;
        // Counts every sent message whose command byte is CmdLeave.
        for (const auto& m : sim.socket.sentMessages()) n += m[wire::Cmd] == CmdLeave;
        return n;
    }
};

TEST_F(ExitDialogTest, LeavingSendsOneLeaveMessageAndGivesBackTheHall) {
    loadPlugin();
    client->link.readySent = true;
    auto& ok = exitButton("pbCloseMe");
    // A second click while the waits pump events.
    auto again = sim.clock.createTimer(platform::Millis(100), [&] { ok.onClick(); });
    again->setEnabled(true);
    ok.onClick();
    // Destroying the timer stops it from firing during later runs.
    again.reset();
    EXPECT_EQ(leaveMessages(), 1);
    // When no plug-in is loaded, the comparison is made against an empty list and fails, since
    // {false} is expected.
    EXPECT_EQ(plugin ? plugin->myProps : std::vector<bool>{}, std::vector<bool>{false});
    EXPECT_FALSE(client->link.readySent);
    EXPECT_FALSE(client->link.linkCheck.on);
    EXPECT_FALSE(windows().frmExit.isLoaded());
    EXPECT_TRUE(minimized());
    EXPECT_EQ(sim.hall.restored, std::vector<platform::WindowHandle>{HallWindow});
    EXPECT_FALSE(windows().leaving);
    // The dialog's object goes once its handler is long over.
    EXPECT_FALSE(run(platform::Millis(50)));
    // After 50 ms more, the retired dialog has been collected.
    EXPECT_EQ(windows().frmExit.retiredCount(), 0u);
}

TEST_F(ExitDialogTest, WithoutTheHallTheClientEndsAfterTheReset) {
    sim.hall.windows.clear();
    // With no hall window to give back, the click ends the process with ProcessEnded, and the
    // socket is already closed.
    EXPECT_THROW(exitButton("pbCloseMe").onClick(), platform::ProcessEnded);
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
}

TEST_F(ExitDialogTest, CancelUnloadsAndTheNextUseMakesItAgain) {
    // Set so that the remade dialog's creation shows the Label2 warning; loads is 2 because Cancel
    // unloaded the first one.
    client->link.inGame = true;
    exitButton("pbCancel").onClick();
    EXPECT_FALSE(windows().frmExit.isLoaded());
    EXPECT_EQ(leaveMessages(), 0);
    // Made again: the creation sets the warning from the state.
    EXPECT_TRUE(exitButton("Label2").visible());
    EXPECT_EQ(windows().frmExit.loads(), 2);
}

TEST_F(ExitDialogTest, DuringTheSeatChangeTheDialogHasNoBackground) {
    client->dispatch.seating.shuffling = true;
    EXPECT_EQ(exitButton("Background").picture(), nullptr);
    // With the seat change running, the buttons show resources 130 and 132.
    EXPECT_EQ(shownResource(exitButton("pbCloseMe")), 130);
    EXPECT_EQ(shownResource(exitButton("pbCancel")), 132);
}

TEST_F(ExitDialogTest, TheLoginReplyLeavesAnUnmadeNoticeUnmade) {
    WireMessage reply = message(CmdLoginResult, OwnSeat);
    setValue(reply, 3, 1);  // accepted
    setValue(reply, 1, 8);
    ASSERT_FALSE(receive(reply));
    EXPECT_FALSE(windows().frmOtherExit.isLoaded());
    EXPECT_FALSE(client->link.leaveAfterGame);
}

TEST_F(ExitDialogTest, TheLoginReplyUnloadsAShownNotice) {
    // Making and showing the notice first lets the accepted login reply prove that it unloads it.
    shell::showOtherExit(*client, "x");
    WireMessage reply = message(CmdLoginResult, OwnSeat);
    setValue(reply, 3, 1);
    ASSERT_FALSE(receive(reply));
    EXPECT_FALSE(windows().frmOtherExit.isLoaded());
}

TEST_F(ExitDialogTest, AKickShowsTheServersTextInTheNotice) {
    WireMessage m = message(CmdServerKick, OwnSeat);
    setText(m, 16, sim.codec.toGbk("您已被请出房间"));
    ASSERT_FALSE(receive(m));
    // The notice is checked after 3000 ms have run. It shows the kick text decoded from GBK and
    // stands topmost.
    EXPECT_FALSE(run(platform::Millis(3000)));
    ASSERT_TRUE(windows().frmOtherExit.shown());
    const ui::Form& f = windows().frmOtherExit.get();
    EXPECT_EQ(f.find("Label1")->caption(), "您已被请出房间");
    EXPECT_TRUE(f.topmost());
    EXPECT_TRUE(client->link.leaveAfterGame);
}

TEST_F(ExitDialogTest, StayingWithTheFinishedTableMakesTheStartButtonLeave) {
    shell::showOtherExit(*client, "玩家阿明退出了游戏！游戏结束！");
    client->link.inGame = true;
    client->link.leaveAfterGame = false;
    // Cancel unloads the notice, sets leaveAfterGame and clears inGame. The start button then
    // sends no ready message and gives the hall back.
    noticeButton("imgCancel").onClick();
    EXPECT_FALSE(windows().frmOtherExit.isLoaded());
    EXPECT_TRUE(client->link.leaveAfterGame);
    EXPECT_FALSE(client->link.inGame);
    client->table.anNiuState[2] = false;
    control(*client, "AnNiu", 2).onClick();
    EXPECT_EQ(sentOf(CmdReady), 0);
    EXPECT_EQ(sim.hall.restored, std::vector<platform::WindowHandle>{HallWindow});
}

TEST_F(ExitDialogTest, BackToTheHallSendsNoLeaveMessage) {
    shell::showOtherExit(*client, "x");
    // OK sends no leave message, but it still minimises the window and restores the hall.
    noticeButton("imgOK").onClick();
    EXPECT_EQ(leaveMessages(), 0);
    EXPECT_FALSE(windows().frmOtherExit.isLoaded());
    EXPECT_TRUE(minimized());
    EXPECT_EQ(sim.hall.restored, std::vector<platform::WindowHandle>{HallWindow});
}

// The window host gives a pop-up its window when the pop-up is made and takes
// it back only when the unloaded pop-up is destroyed, after its handlers ran.
TEST_F(ExitDialogTest, APopUpHasItsWindowFromItsMakingUntilItIsDestroyed) {
    platform::sim::SimWindowHost host;
    client->shell.windowHost = &host;
    const ui::Form& first = windows().frmExit.get();
    EXPECT_EQ(host.attached, std::vector<const ui::Form*>{&first});
    windows().frmExit.get().setVisible(true);
    EXPECT_EQ(host.attached.size(), 1u) << "given once";
    windows().frmExit.unload();
    EXPECT_TRUE(host.detached.empty()) << "kept until collected";
    EXPECT_FALSE(run(platform::Millis(50)));
    // The window goes back only when the retired form is collected, after the 50 ms run.
    EXPECT_EQ(host.detached, std::vector<const ui::Form*>{&first});
    client->shell.windowHost = nullptr;
}

TEST_F(ExitDialogTest, AHandStartTakesAnOpenQuestionAway) {
    windows().frmExit.get().setVisible(true);
    // Unloading removes even a dialog that is being shown.
    shell::unloadExitDialog(*client);
    EXPECT_FALSE(windows().frmExit.isLoaded());
}

}  // namespace
}  // namespace mj::test
