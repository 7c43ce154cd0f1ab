// Leaving the table and resetting the link.
#include "dispatch/dispatch_fixture.h"
#include "link/hall_window.h"
#include "link/leave.h"
#include "shell/exit_dialogs.h"

namespace mj::test {
namespace {

using platform::Millis;

// Fixture that adds one thing: the path of the history file inside the simulated process folder,
// which the reset must delete.
class LeaveTest : public DispatchFixture {
protected:
    std::string history() const { return sim.process.folder + "\\info.qv"; }
};

TEST_F(LeaveTest, LeaveMessageIsBareAndWaitsLongerAfterAReconnect) {
    // The same leave runs once for each value of reconnected. The socket is closed, reopened and
    // accepted, and its sent log cleared, so each pass starts from a fresh connection.
    for (bool reconnected : {false, true}) {
        SCOPED_TRACE(reconnected);
        sim.socket.close();
        sim.socket.connect("h", 1);
        sim.socket.acceptConnection();
        sim.socket.clearSent();
        client->link.reconnected = reconnected;
        // These flags and timers are set beforehand so that the expectations below show leaveTable
        // clearing each of them.
        client->link.echoByte = {0x5A, 0xA5};
        client->link.canReconnect = true;
        client->link.turnCountdown.on = true;
        client->timerKeepAlive->setEnabled(true);
        const auto t0 = sim.clock.monotonic();
        link::leaveTable(*client);
        // leaveTable pauses 400 ms normally and 800 ms after a reconnect, and the 50 ms window
        // below keeps the pause from running long.
        const Millis pause(reconnected ? 800 : 400);
        EXPECT_GE(sim.clock.monotonic() - t0, pause);
        EXPECT_LT(sim.clock.monotonic() - t0, pause + Millis(50));
        const auto sent = sim.socket.sentMessages();
        ASSERT_EQ(sent.size(), 1u);
        // The one message is 272 bytes, all zero except the command byte and byte 6, which holds
        // the own seat. Nothing else, such as the echo bytes set above, is written into it.
        std::vector<std::uint8_t> expected(272, 0);
        expected[wire::Cmd] = CmdLeave;
        expected[6] = OwnSeat;
        EXPECT_EQ(sent[0], expected);
        EXPECT_FALSE(client->link.canReconnect);
        EXPECT_FALSE(client->link.turnCountdown.on);
        EXPECT_FALSE(client->timerBong->enabled());
        EXPECT_FALSE(client->timerKeepAlive->enabled());
    }
}

// A closed socket gets no leave message, but the send task flag is still cleared.
TEST_F(LeaveTest, LeaveWithTheSocketClosedSendsNothing) {
    sim.socket.close();
    client->link.sendTask.on = true;
    link::leaveTable(*client);
    EXPECT_TRUE(sim.socket.sent().empty());
    EXPECT_FALSE(client->link.sendTask.on);
}

// Every piece of session state the reset must clear is seeded first. The reset then runs twice, to
// show that a second reset on an idle client reaches the same state.
TEST_F(LeaveTest, ResetTwiceLeavesTheSameIdleState) {
    sim.files.files[history()] = "hands";
    client->table.custom[2].name = "li";
    client->table.custom[2].seat = 4;
    client->link.inGame = true;
    client->link.juNum = 3;
    client->sysmsg[1]->addItem("x");
    client->talkText1->addItem("chat line");
    client->dispatch.sumScore[1] = 30;
    client->dispatch.resultPlayer[1].name = "li";
    // The plugin is loaded so the reset can be seen to unload the properties and report the
    // plugin's exit.
    loadPlugin();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        link::resetLinkSession(*client);
        EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
        EXPECT_FALSE(sim.files.exists(history()));
        EXPECT_TRUE(client->table.custom[2].name.empty());
        EXPECT_EQ(client->table.custom[2].seat, 0);
        EXPECT_FALSE(client->link.inGame);
        EXPECT_FALSE(client->link.loginSent);
        EXPECT_EQ(client->link.juNum, 0);
        EXPECT_TRUE(client->sysmsg[1]->items().empty());
        EXPECT_TRUE(client->talkText1->items().empty());
        EXPECT_EQ(client->dispatch.sumScore[1], 0);
        EXPECT_TRUE(client->dispatch.resultPlayer[1].name.empty());
        EXPECT_EQ(client->mainForm.windowState(), ui::Form::WindowState::Minimized);
        EXPECT_FALSE(client->props.loaded());
    }
    // Across both resets the plugin records exactly one exit, with code 0, so the second reset
    // ends nothing further.
    EXPECT_EQ(plugin->exits, std::vector<int>{0});
}

// With video disabled, neither leave nor reset calls any video component, yet ownVideoOn is still
// cleared. The reset zeroes the nickname, gold and win count, but keeps the login name, title,
// voice codes, voice sex and user id.
TEST_F(LeaveTest, WithVideoOffLeavingCallsNoVideoObjectAndTheLoginFieldsSurvive) {
    auto& p = client->dispatch.player[2];
    p.nickName = "小李";
    p.gold = 500;
    p.winCount = 7;
    p.loginName = "li";
    p.title = "雀圣";
    p.voiceCode1 = "a";
    p.voiceCode2 = "b";
    p.voiceSex = 3;
    p.userId = 4711;
    client->table.custom[2].name = "li";
    client->video.videoEnabled = false;
    client->video.ownVideoOn = true;
    // Cleared so that only calls made by the leave and the reset are counted.
    sim.components.videoCalls.clear();
    link::leaveTable(*client);
    link::resetLinkSession(*client);
    EXPECT_TRUE(sim.components.videoCalls.empty());
    EXPECT_FALSE(client->video.ownVideoOn);
    // The seat's name is the video's to forget; without video it stays until
    // the reset empties every seat.
    EXPECT_TRUE(client->table.custom[2].name.empty());
    EXPECT_EQ(p.nickName, "");
    EXPECT_EQ(p.gold, 0);
    EXPECT_EQ(p.winCount, 0);
    EXPECT_EQ(p.loginName, "li");
    EXPECT_EQ(p.title, "雀圣");
    EXPECT_EQ(p.voiceCode1 + p.voiceCode2, "ab");
    EXPECT_EQ(p.voiceSex, 3);
    EXPECT_EQ(p.userId, 4711);
}

// The posted callback runs while exitDialogLeave waits out its leave pause. It sends HallLeaveNow
// from inside that wait, and the nested handler must answer HallIdle exactly once while the outer
// leave still sends a single leave message.
TEST_F(LeaveTest, LeaveNowDuringTheLeavePauseDoesNotLeaveTwice) {
    int nestedReplies = -1;
    sim.clock.post([&] {
        const auto before = sim.hall.count(link::HallIdle);
        client->mainForm.onWindowMessage(link::HallLeaveNow, 0, 0, false);
        // The difference counts only the HallIdle replies posted by the nested call.
        nestedReplies = sim.hall.count(link::HallIdle) - before;
    });
    shell::exitDialogLeave(*client);
    EXPECT_EQ(nestedReplies, 1);
    int leaves = 0;
    // Tallies the sent messages whose byte 3 is 16; the test counts these as leaves.
    for (const auto& m : sim.socket.sentMessages()) leaves += m[3] == 16 ? 1 : 0;
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(sim.hall.restored, std::vector<platform::WindowHandle>{HallWindow});
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
}

// With no hall windows left, exitDialogLeave ends the process, which the simulation reports by
// throwing ProcessEnded. Reaching the line after the call is a failure, and the socket must be
// left closed.
TEST_F(LeaveTest, ExitDialogEndsTheClientWhenTheHallIsGone) {
    sim.hall.windows.clear();
    try {
        shell::exitDialogLeave(*client);
        FAIL() << "the client should have ended";
    } catch (const platform::ProcessEnded&) {}
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
}

}  // namespace
}  // namespace mj::test
