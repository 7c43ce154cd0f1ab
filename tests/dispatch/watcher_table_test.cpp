// The restore header and the watching client's table around the watched player.
#include "dispatch/dispatch_fixture.h"
#include "dispatch/player_records.h"

namespace mj::test {
namespace {

namespace info = dispatch::userinfo;

// Watches user 12345. View 0's seat starts at 0, so a watched player who never arrives leaves it
// unassigned.
class SpectatorTableTest : public DispatchFixture {
protected:
    static constexpr std::uint64_t WatchedId = 12345;

    void SetUp() override {
        DispatchFixture::SetUp();
        client->link.launch.isSpectator = true;
        client->link.launch.watchedUserId = WatchedId;
        client->table.custom[0].seat = 0;
    }

    // Builds a profile with the given seat bit and login, the GBK nickname nick_ plus the login, a
    // face code, and the id.
    WireMessage profile(std::uint8_t seat, std::string_view login, std::uint64_t id,
                        std::string_view face = "m1") const {
        WireMessage m = profileMessage(seat, login, sim.codec.toGbk("nick_" + std::string(login)));
        setText(m, info::FaceCode, face);
        // The id is stored low byte first over eight bytes: 12345 is 0x3039, written as 0x39, 0x30
        // and then six zeros.
        for (std::size_t i = 0; i < 8; ++i) m[info::UserId + i] = static_cast<std::uint8_t>(id >> (8 * i));
        return m;
    }

    // The banker byte, the two dice sums in value slots 0 and 1, and the special tiles in slots 2
    // and 3.
    static WireMessage restoreHeader(std::uint8_t banker, int sum0, int sum1) {
        WireMessage m = message(CmdRestoreHand, banker);
        setValue(m, 0, sum0);
        setValue(m, 1, sum1);
        setValue(m, 2, 0x11);
        setValue(m, 3, 0x12);
        return m;
    }

    void receiveAll(const std::vector<WireMessage>& ms) {
        // A failing ASSERT returns from this helper only; the calling test goes on.
        for (const auto& m : ms) ASSERT_FALSE(receive(m)) << "the process ended";
    }

    const table::SeatRecord& seat(int v) const { return client->table.custom[static_cast<std::size_t>(v)]; }
};

// The banker byte 0x84 is kept as seat 4, without the 0x80 bit, and the header also marks ready as
// sent.
TEST_F(SpectatorTableTest, RestoreHeaderKeepsTheBankerDiceAndSpecialTiles) {
    ASSERT_FALSE(receive(restoreHeader(0x84, 7, 5)));
    EXPECT_EQ(client->table.restoreBanker, 4);
    EXPECT_EQ(client->table.restoreDice, (std::array<int, 2>{7, 5}));
    EXPECT_EQ(client->table.wildTile, 0x11);
    EXPECT_EQ(client->table.piziTile1, 0x12);
    EXPECT_EQ(client->mainForm.find("Zhuang")->caption(), "南");
    EXPECT_TRUE(client->link.readySent);
}

struct AroundCase {
    std::uint8_t watchedSeat;
    std::array<std::uint8_t, 3> others;  // seat bits of the other three profiles
    std::array<int, 3> expectedViews;    // the views they take
};

// Each case checks view 0 and the other three views, for example watched seat 2 with seats 1, 4
// and 8 placed at views 1, 3 and 2.
TEST_F(SpectatorTableTest, OthersTakeTheirViewsAroundTheWatchedSeat) {
    const std::vector<AroundCase> cases{
        {2, {1, 4, 8}, {1, 3, 2}},
        {8, {1, 2, 4}, {3, 2, 1}},
        {1, {2, 4, 8}, {3, 2, 1}},
    };
    for (const auto& k : cases) {
        // Reset so each case's four profiles are counted from zero.
        client->dispatch.seating.spectatorInfoCount = 0;
        // The watched profile arrives second, so arrival order doesn't decide who gets view 0.
        receiveAll({profile(k.others[0], "o0", 1), profile(k.watchedSeat, "watched", WatchedId, "w3"),
                    profile(k.others[1], "o1", 2), profile(k.others[2], "o2", 3)});
        EXPECT_EQ(seat(0).seat, k.watchedSeat);
        EXPECT_EQ(seat(0).name, "watched");
        for (int i = 0; i < 3; ++i) {
            const int v = k.expectedViews[static_cast<std::size_t>(i)];
            EXPECT_EQ(seat(v).seat, k.others[static_cast<std::size_t>(i)]) << "watched " << int(k.watchedSeat);
            EXPECT_EQ(seat(v).name, "o" + std::to_string(i));
        }
        EXPECT_EQ(client->dispatch.resultPlayer[0].picIndex, "12") << "face w3";
        EXPECT_EQ(client->mainForm.find("Nid", 0)->caption(), "[] nick_watched");
    }
}

TEST_F(SpectatorTableTest, BankerAndDiceSumsPlaceTheWallStart) {
    ASSERT_FALSE(receive(restoreHeader(4, 7, 5)));
    // The watched player at seat 8: the banker at seat 4 is view 1.
    receiveAll({profile(8, "watched", WatchedId), profile(1, "a", 1), profile(2, "b", 2), profile(4, "c", 3)});
    // With the watched player at seat 8, the banker at seat 4 lands at view 1 and is marked with
    // -1.
    EXPECT_EQ(seat(1).seat, 4);
    EXPECT_EQ(seat(1).isBanker, -1);
    // Sums 7 and 5 with the banker at view 1 put the head at 126 and the tail two tiles before it.
    EXPECT_EQ(client->table.wallHead, 126);
    EXPECT_EQ(client->table.wallTail, 124);
}

// Any first sum up to 13 counts its side forward from the banker, whatever
// two dice could roll; a larger one leaves the wall where it was.
TEST_F(SpectatorTableTest, DiceSumsUpToThirteenPlaceTheWallStart) {
    struct Case {
        int sum0, sum1, head;
    };
    // 0 and 0 give 68, 1 and 1 give 38, and 13 gives 120 or 26 depending on the second sum; 14 and
    // 15 leave the preset 40.
    const std::vector<Case> cases{{0, 0, 68}, {1, 1, 38}, {13, 30, 120}, {13, 255, 26}, {14, 5, 40}, {15, 5, 40}};
    for (const auto& k : cases) {
        client->dispatch.seating.spectatorInfoCount = 0;
        // The preset head and tail make an untouched wall visible for sums above 13.
        client->table.wallHead = 40;
        client->table.wallTail = 38;
        // The watched player at seat 8: the banker at seat 4 is view 1.
        ASSERT_FALSE(receive(restoreHeader(4, k.sum0, k.sum1))) << k.sum0;
        ASSERT_EQ(client->table.restoreDice, (std::array<int, 2>{k.sum0, k.sum1})) << "the header is kept";
        receiveAll({profile(8, "watched", WatchedId), profile(1, "a", 1), profile(2, "b", 2), profile(4, "c", 3)});
        EXPECT_EQ(client->table.wallHead, k.head) << k.sum0 << ", " << k.sum1;
        // The tail is always two places behind the head around 136 tiles, for example head 26 and
        // tail 24.
        EXPECT_EQ(client->table.wallTail, (k.head + 134) % 136) << k.sum0 << ", " << k.sum1;
    }
}

TEST_F(SpectatorTableTest, WatchedPlayerMissingLeavesTheViewsUnassigned) {
    // No profile carries id 12345, so view 0 stays unassigned and the miss is logged.
    receiveAll({profile(8, "x", 7), profile(1, "a", 1), profile(2, "b", 2), profile(4, "c", 3)});
    EXPECT_EQ(seat(0).seat, 0);
    EXPECT_TRUE(sim.process.logged("not among the four profiles"));
}

}  // namespace
}  // namespace mj::test
