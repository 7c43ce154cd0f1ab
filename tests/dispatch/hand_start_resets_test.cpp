// hand_start_resets_test.cpp: a hand start runs the whole per-hand resets of
// every subsystem: the chat window goes from over the dealt tiles, and a
// hand that starts without the own ready (a watcher's, or a player's table
// the server starts by itself) counts none of the last hand's results.
#include "dispatch/dispatch_fixture.h"
#include "shell/chat_windows.h"
#include "table/table_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

class HandStartResets : public DispatchFixture {
protected:
    void SetUp() override {
        addTablePictures(sim);
        DispatchFixture::SetUp();
        const SeatBit seats[4] = {1, 8, 4, 2};
        for (int v = 0; v < 4; ++v) client->table.custom[static_cast<std::size_t>(v)].seat = seats[v];
    }

    std::optional<int> startHand() {
        WireMessage m = message(CmdHandStart, 1);
        for (int k = 0; k < 4; ++k) setValue(m, k, k + 1);
        deliver(m);
        return run(Millis(5000));
    }

    // One seat's gold result of a hand, as the table's four arrive.
    std::optional<int> gold(SeatBit seat) {
        WireMessage m = message(CmdHandGold, seat);
        setValue(m, 1, 1);
        return receive(m);
    }
};

TEST_F(HandStartResets, TheChatWindowGoesFromOverTheDealtTiles) {
    for (bool ownReady : {true, false}) {
        SCOPED_TRACE(ownReady);
        shell::showChatWindow(*client);
        ASSERT_TRUE(client->talk.visible());
        client->link.readySent = ownReady;
        ASSERT_FALSE(startHand());
        EXPECT_FALSE(client->talk.visible());
    }
}

// Two seats' gold of the last hand must not make the new hand's board appear
// after two messages of its own, built partly from the old hand.
TEST_F(HandStartResets, AHandWithoutTheOwnReadyCountsNoResultOfTheLastHand) {
    for (bool watcher : {false, true}) {
        SCOPED_TRACE(watcher);
        client->link.launch.isSpectator = watcher;
        client->results.goldReceived = 0;
        ASSERT_FALSE(gold(1));
        ASSERT_FALSE(gold(2));
        ASSERT_NE(client->results.goldReceived, 0u);
        client->link.readySent = false;
        ASSERT_FALSE(startHand());
        EXPECT_EQ(client->results.goldReceived, 0u);
        EXPECT_EQ(client->results.detailReceived, 0u);
        ASSERT_FALSE(gold(4));
        ASSERT_FALSE(gold(8));
        EXPECT_FALSE(client->results.score->visible()) << "a board after two of the hand's four results";
    }
}

}  // namespace
}  // namespace mj::test
