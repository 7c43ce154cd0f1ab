// leave_paths_test.cpp: every way the client leaves a table — the hall's leave
// request and leave-now, the exit dialog, the table-ended notice and the start
// button after the table broke up — runs the whole session reset, ends the
// reconnect attempts, and ends the client only when a known hall has gone.
#include <functional>
#include <span>

#include "dispatch/dispatch_fixture.h"
#include "link/hall_window.h"
#include "link/reconnect.h"
#include "shell/exit_dialogs.h"

namespace mj::test {
namespace {

using platform::Millis;

struct LeavePath {
    const char* name;
    std::function<void(link::Client&)> leave;
};

void hallMessage(link::Client& c, std::uint32_t msg) { c.mainForm.onWindowMessage(msg, 0, 0, false); }

const LeavePath Paths[] = {
    {"hall leave request", [](link::Client& c) { hallMessage(c, link::HallLeaveRequest); }},
    {"hall leave now", [](link::Client& c) { hallMessage(c, link::HallLeaveNow); }},
    {"exit dialog", [](link::Client& c) { shell::exitDialogLeave(c); }},
    {"table-ended notice", [](link::Client& c) { shell::otherExitLeave(c); }},
    {"start button after the table broke up",
     [](link::Client& c) {
         c.link.leaveAfterGame = true;
         control(c, "AnNiu", 2).onClick();
     }},
};

class LeavePathsTest : public DispatchFixture {
protected:
    static constexpr std::array<std::uint8_t, 4> Key{0x81, 0xFE, 0x00, 0x9A};

    void SetUp() override {
        DispatchFixture::SetUp();
        // Logged in, between hands, with the session key for a reconnect.
        enterTableWithKey(Key);
        if (HasFatalFailure()) return;
        client->link.loginSent = false;
        client->link.inGame = false;
        sim.socket.clearSent();
    }

    // The boards as a finished hand leaves them: a row on the all-hands
    // board, totals and lists on both, the all-hands board shown.
    void fillBoards() {
        auto& r = client->results;
        r.hero->findAs<ui::ListBox>("Num")->addItem("1");
        r.hero->findAs<ui::ListBox>("Grade", 0)->addItem("20金币");
        r.hero->find("sumScore", 0)->setCaption("20");
        r.hero->find("ID", 0)->setCaption("小明");
        r.score->find("ID", 0)->setCaption("小明");
        r.heroHands.push_back(1);
        r.hero->setVisible(true);
        r.score->setVisible(true);
    }

    void expectBoardsEmpty() {
        const auto& r = client->results;
        EXPECT_TRUE(r.hero->findAs<ui::ListBox>("Num")->items().empty());
        EXPECT_TRUE(r.hero->findAs<ui::ListBox>("Grade", 0)->items().empty());
        EXPECT_EQ(r.hero->find("sumScore", 0)->caption(), "");
        EXPECT_EQ(r.hero->find("ID", 0)->caption(), "");
        EXPECT_EQ(r.score->find("ID", 0)->caption(), "");
        EXPECT_TRUE(r.heroHands.empty());
        EXPECT_FALSE(r.hero->visible());
        EXPECT_FALSE(r.score->visible());
    }

    std::optional<int> leaveBy(const LeavePath& p) {
        try {
            p.leave(*client);
        } catch (const platform::ProcessEnded& e) {
            return e.exitCode;
        }
        return std::nullopt;
    }

    int attemptsLogged() const {
        int n = 0;
        for (const auto& l : sim.process.logLines) n += l.rfind("reconnect attempt", 0) == 0 ? 1 : 0;
        return n;
    }
};

// The next table must not show the old table's hands beside its own, nor
// number its hands from 1 next to rows that open the old table's history.
TEST_F(LeavePathsTest, EveryLeaveEmptiesTheResultBoards) {
    for (const LeavePath& p : Paths) {
        SCOPED_TRACE(p.name);
        fillBoards();
        ASSERT_FALSE(leaveBy(p));
        expectBoardsEmpty();
    }
}

// Attempts that outlive the leave would connect again behind the player's
// back and, after the last, end the client a minute after it left. A hall
// connect afterwards is a fresh login.
TEST_F(LeavePathsTest, LeavingDuringTheReconnectAttemptsEndsThem) {
    for (const LeavePath& p : Paths) {
        SCOPED_TRACE(p.name);
        if (sim.socket.state() == platform::SocketState::Closed) {
            sim.socket.connect("127.0.0.1", 9000);
            sim.socket.acceptConnection();
        }
        client->link.canReconnect = true;
        client->link.linkCheck = link::Task{true, 0};
        client->timerBong->setEnabled(true);
        sim.socket.peerClose();
        ASSERT_FALSE(run(Millis(2000)));
        ASSERT_FALSE(run(Millis(4000)));
        ASSERT_GE(attemptsLogged(), 1) << "no attempt before the leave";
        ASSERT_FALSE(leaveBy(p));
        const int attempts = attemptsLogged();
        const int connects = sim.socket.connectCalls;
        EXPECT_FALSE(link::reconnecting(*client));
        ASSERT_FALSE(run(Millis(90000))) << "the client ended after the leave";
        EXPECT_EQ(attemptsLogged(), attempts);
        EXPECT_EQ(sim.socket.connectCalls, connects);

        client->mainForm.setWindowState(ui::Form::WindowState::Normal);
        sim.socket.clearSent();
        hallMessage(*client, link::HallConnect);
        sim.socket.acceptConnection();
        ASSERT_FALSE(run(Millis(400)));
        ASSERT_FALSE(sim.socket.sentMessages().empty());
        EXPECT_EQ(sim.socket.sentMessages().front()[wire::Cmd], CmdLogin);
        for (const auto& m : sim.socket.sentMessages()) EXPECT_NE(m[wire::Cmd], CmdReconnect);
    }
}

// A custom hall with an empty title names no hall: leaving has no hall to
// give back, and that is no reason to end the client. A known hall that has
// gone still ends it. (The hall's leave request needs a hall to answer and is
// not carried out without one.)
TEST_F(LeavePathsTest, LeavingWithABlankHallTitleKeepsTheClient) {
    for (const char* title : {"", "   "}) {
        for (const LeavePath& p : std::span(Paths).subspan(1)) {
            SCOPED_TRACE(std::string(p.name) + " with title '" + title + "'");
            client->link.hallCaption = title;
            client->mainForm.setWindowState(ui::Form::WindowState::Normal);
            ASSERT_FALSE(leaveBy(p)) << "the client ended";
            EXPECT_EQ(client->mainForm.windowState(), ui::Form::WindowState::Minimized);
            EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
            EXPECT_TRUE(sim.hall.restored.empty());
        }
    }
    client->link.hallCaption = "曲维山庄";
    sim.hall.windows.clear();
    EXPECT_EQ(leaveBy(Paths[2]), 0) << "the exit dialog with its hall gone";
}

}  // namespace
}  // namespace mj::test
