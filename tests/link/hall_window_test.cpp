// The hall's messages to the main window: status, leave requests and connect.
#include "dispatch/dispatch_fixture.h"
#include "link/hall_window.h"
#include "support/controls.h"
#include "table/table_fixture.h"

namespace mj::test {
namespace {

using link::HallConnect;
using link::HallIdle;
using link::HallInGame;
using link::HallLeaveNow;
using link::HallLeaveRequest;
using link::HallLoggingIn;
using link::HallStatusQuery;

class HallWindowTest : public DispatchFixture {
protected:
    // The hall posts; the window procedure's answer.
    bool post(std::uint32_t msg, bool sent = false) { return client->mainForm.onWindowMessage(msg, 0, 0, sent); }
    // Answers are counted from an index taken before the post, so earlier traffic is left out.
    // HallConnectPending is dropped because the client keeps posting it every 200 ms while a
    // socket connects, and it would mix with the reply being checked.
    std::vector<std::uint32_t> repliesAfter(std::size_t from) const {
        std::vector<std::uint32_t> out;
        for (std::size_t i = from; i < sim.hall.posted.size(); ++i) {
            if (sim.hall.posted[i].message != link::HallConnectPending) out.push_back(sim.hall.posted[i].message);
        }
        return out;
    }
    // Byte 3 of a wire message holds its command (the login carries 18 there), so this counts the
    // messages with command 16, the leave message.
    int leaveMessagesSent() const {
        int n = 0;
        for (const auto& m : sim.socket.sentMessages()) n += m[3] == 16 ? 1 : 0;
        return n;
    }
};

TEST_F(HallWindowTest, StatusQueryTellsWhetherAHandRuns) {
    for (bool inGame : {true, false}) {
        client->link.inGame = inGame;
        const auto from = sim.hall.posted.size();
        EXPECT_TRUE(post(HallStatusQuery));
        EXPECT_EQ(repliesAfter(from), std::vector<std::uint32_t>{inGame ? HallInGame : HallIdle});
    }
    // With the hall's window gone the query is still taken (post returns true), but nothing can be
    // posted back to it.
    sim.hall.windows.clear();
    const auto from = sim.hall.posted.size();
    EXPECT_TRUE(post(HallStatusQuery));
    EXPECT_TRUE(repliesAfter(from).empty());
}

TEST_F(HallWindowTest, LeaveRequestIsCarriedOutOnlyWhenIdle) {
    struct Case {
        const char* name;
        bool loginSent, inGame;
        std::uint32_t reply;
        bool leaves;
    };
    // loginSent decides ahead of inGame: a login still pending during a hand answers
    // HallLoggingIn, not HallInGame. Only the idle case, where both are false, sends the leave and
    // closes the socket.
    for (const Case& k :
         {Case{"logging in", true, false, HallLoggingIn, false},
          Case{"logging in during a hand", true, true, HallLoggingIn, false},
          Case{"in a hand", false, true, HallInGame, false}, Case{"idle", false, false, HallIdle, true}}) {
        SCOPED_TRACE(k.name);
        // Each case starts from a fresh, accepted connection with nothing sent yet. The idle case
        // closed the socket, so any case after it still needs a connection to leave over.
        sim.socket.close();
        sim.socket.connect("127.0.0.1", 9000);
        sim.socket.acceptConnection();
        sim.socket.clearSent();
        // Seat 4 is a value the leave path must both carry and reset. The checks below find it in
        // byte 6 of the leave message and then find the seat cleared to 0.
        client->table.custom[0].seat = 4;
        client->link.loginSent = k.loginSent;
        client->link.inGame = k.inGame;
        const auto from = sim.hall.posted.size();
        EXPECT_TRUE(post(HallLeaveRequest));
        EXPECT_EQ(repliesAfter(from), std::vector<std::uint32_t>{k.reply});
        EXPECT_EQ(leaveMessagesSent(), k.leaves ? 1 : 0);
        EXPECT_EQ(sim.socket.state() == platform::SocketState::Closed, k.leaves);
        if (k.leaves) {
            EXPECT_EQ(sim.socket.sentMessages()[0][6], 4);
            EXPECT_EQ(client->table.custom[0].seat, 0);
        }
    }
}

TEST_F(HallWindowTest, LeaveNowLeavesEvenDuringAHand) {
    client->link.inGame = true;
    client->link.loginSent = true;
    const auto from = sim.hall.posted.size();
    EXPECT_TRUE(post(HallLeaveNow));
    // Leave-now replies HallIdle whatever the flags were, and it clears both inGame and loginSent
    // after sending the leave.
    EXPECT_EQ(repliesAfter(from), std::vector<std::uint32_t>{HallIdle});
    EXPECT_EQ(leaveMessagesSent(), 1);
    EXPECT_FALSE(client->link.inGame);
    EXPECT_FALSE(client->link.loginSent);
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
    // Leaving for the hall does not give the hall window back.
    EXPECT_TRUE(sim.hall.restored.empty());
}

TEST_F(HallWindowTest, LeaveNowWithTheSocketClosedSendsNothing) {
    sim.socket.close();
    EXPECT_TRUE(post(HallLeaveNow));
    // The message is still taken with the socket closed, but no leave can go out.
    EXPECT_EQ(leaveMessagesSent(), 0);
}

TEST_F(HallWindowTest, ConnectReopensTheSocketAndEmptiesTheRings) {
    // 100 bytes of a zeroed message stay in the receive ring as a partial message. The connect
    // must throw them away, or they would prefix the first message on the new socket.
    WireMessage half{};
    sim.socket.deliver(std::span(half).first(100));
    ASSERT_EQ(client->link.recvRing.waiting(), 100u);
    const int closesBefore = sim.socket.closeCalls;
    EXPECT_TRUE(post(HallConnect));
    EXPECT_EQ(sim.socket.closeCalls, closesBefore + 1);
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Connecting);
    EXPECT_EQ(sim.socket.lastHost, "127.0.0.1");
    EXPECT_EQ(sim.socket.lastPort, 9000);
    EXPECT_EQ(client->link.recvRing.waiting(), 0u);
    EXPECT_TRUE(client->link.loginSent);
    EXPECT_TRUE(client->link.loginTask.on);
    EXPECT_TRUE(client->timerBong->enabled());
}

TEST_F(HallWindowTest, WithTheHallGoneALeaveRequestIsNotCarriedOutButLeaveNowIs) {
    sim.hall.windows.clear();
    client->link.inGame = false;
    client->link.loginSent = false;
    const auto from = sim.hall.posted.size();
    // The leave request needs a hall to answer, so it changes nothing here. Leave-now acts without
    // one, and neither posts a reply.
    EXPECT_TRUE(post(HallLeaveRequest));
    EXPECT_EQ(leaveMessagesSent(), 0);
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Connected);
    EXPECT_TRUE(post(HallLeaveNow));
    EXPECT_EQ(leaveMessagesSent(), 1);
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
    EXPECT_TRUE(repliesAfter(from).empty());
}

TEST_F(HallWindowTest, SystemMessagesWithTheHallsNumbersAreNotTaken) {
    // The end-of-session message (0x16) and the clear command (0x303) are sent,
    // never posted; logging off must not reconnect or leave.
    const int closesBefore = sim.socket.closeCalls;
    // sent=true marks delivery by a sent rather than a posted message. A false return means the
    // window procedure did not take it, so the socket is neither closed nor reopened.
    EXPECT_FALSE(post(HallConnect, true));
    EXPECT_FALSE(post(HallLeaveRequest, true));
    EXPECT_EQ(sim.socket.closeCalls, closesBefore);
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Connected);
    EXPECT_EQ(leaveMessagesSent(), 0);
    EXPECT_FALSE(post(0x401));
    EXPECT_FALSE(post(0x10));
}

TEST_F(HallWindowTest, ConnectInAModeThatMakesNoConnectionLeavesNoLoginPending) {
    // Mode 3 is neither direct (0) nor proxy (5), so no connection starts and loginSent stays
    // false. The later leave request therefore answers HallIdle, not HallLoggingIn.
    client->link.launch.connectMode = 3;
    client->link.loginSent = false;
    EXPECT_TRUE(post(HallConnect));
    EXPECT_FALSE(client->link.loginSent);
    const auto from = sim.hall.posted.size();
    client->link.inGame = false;
    EXPECT_TRUE(post(HallLeaveRequest));
    EXPECT_EQ(repliesAfter(from), std::vector<std::uint32_t>{HallIdle});
}

TEST_F(HallWindowTest, ConnectInProxyModeClosesTheLiveConnectionFirst) {
    client->link.launch.connectMode = 5;
    client->link.launch.proxyHost = "127.0.0.1";
    client->link.launch.proxyPort = 1080;
    // Sent bytes are cleared first, so only traffic after the reconnect is compared. The accept is
    // queued on the clock so it runs once the connect has begun.
    sim.socket.clearSent();
    sim.clock.post([this] { sim.socket.acceptConnection(); });
    EXPECT_TRUE(post(HallConnect));
    EXPECT_EQ(sim.socket.lastPort, 1080);
    // The greeting went over the new connection to the proxy, nothing else.
    EXPECT_EQ(sim.socket.sent(), (std::vector<std::uint8_t>{5, 2, 0, 2}));
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

// A started client whose resources hold every picture, so the start button's
// picture tells which one it was given.
class HallConnectPicturesTest : public ClientFixture {
protected:
    void SetUp() override {
        // The pictures are added before the base SetUp, and start runs after it, so the client
        // starts with every picture available.
        addTablePictures(sim);
        ClientFixture::SetUp();
        ASSERT_FALSE(start("zhang$pw$127.0.0.1$9000$"));
    }
};

TEST_F(HallConnectPicturesTest, ConnectInEveryModeArmsTheStartButtonAndHidesTheCountdown) {
    ui::Control& start = ctl("AnNiu", 2);
    // The modes cover direct (0), proxy (5) and no connection (3). Each pass re-arms the button
    // state, clears the picture and shows the countdown, so every check sees only this connect's
    // effect.
    for (int mode : {0, 5, 3}) {
        SCOPED_TRACE(mode);
        client->link.launch.connectMode = mode;
        client->link.launch.proxyHost = "127.0.0.1";
        start.setPicture({});
        client->table.anNiuState[2] = true;
        client->timeImg->setVisible(true);
        client->number->setVisible(true);
        EXPECT_TRUE(client->mainForm.onWindowMessage(link::HallConnect, 0, 0, false));
        EXPECT_FALSE(client->table.anNiuState[2]);
        // Picture table entries are resource numbers held as text, so the entry is converted to
        // compare with the shown resource.
        EXPECT_EQ(shownResource(start), std::stoi(client->link.pictures.anNiuPic[4]));
        EXPECT_FALSE(client->timeImg->visible());
        EXPECT_FALSE(client->number->visible());
    }
}

}  // namespace
}  // namespace mj::test
