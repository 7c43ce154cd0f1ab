// What the local seat's answers leave on the table and send: where a
// discarded tile lands, what a picked kong picture is sent as, and the tile
// sizes the 吃 search leaves for the next user.
#include <gtest/gtest.h>

#include "claims/turn_play.h"
#include "claims_fixture.h"

namespace mj::test {
namespace {

constexpr int Wan(int r) { return 0x40 + r; }
constexpr int Tong(int r) { return 0x80 + r; }
constexpr int Feng(int r) { return 0x10 + r; }

using Answers = std::vector<std::pair<int, int>>;

class ClaimAnswerTest : public ClaimsFixture {
protected:
    void handOf14() {
        ownHand({Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3),
                 Tong(5), Feng(3)});
    }
};

// The discarded tile goes to the middle of the table at the discard size,
// placed by the size it stood in the hand with (48 x 78 at 1024 x 768), so it
// lies 6 pixels left of and 14 above the exact centre; the same for the
// click, auto-play and the default action.
TEST_F(ClaimAnswerTest, DiscardedTileIsPlacedByItsStandingSize) {
    struct Case {
        const char* what;
        bool autoPlay;
        bool byClick;
        int image;
    };
    const Case cases[] = {
        {"click", false, true, 110},
        {"default action", false, false, 117},
        {"auto-play", true, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        handOf14();
        c().link.autoPlayOn = k.autoPlay;
        offer(OpPass);
        if (k.byClick) {
            tile(k.image).onMouseDown({ui::ButtonLeft});
        } else {
            runOut();
        }
        const int img = c().table.curTileImg;
        if (k.image >= 0) {
            EXPECT_EQ(img, k.image);
        }
        const ui::Control& t = tile(img);
        EXPECT_DOUBLE_EQ(t.left(), (1024 - 48) / 2.0);
        EXPECT_DOUBLE_EQ(t.top(), (768 - 78) / 2.0);
        EXPECT_DOUBLE_EQ(t.width(), 36);
        EXPECT_DOUBLE_EQ(t.height(), 50);
        sim.socket.clearSent();
    }
}

// A picked kong picture is sent by what the hand holds at its slot: a 红中
// that starts four equal tiles with the concealed kong offered is a concealed
// kong, three with the exposed kong offered an exposed one; only a candidate
// that fits no kong is laid alone, as the search found it.
TEST_F(ClaimAnswerTest, PickedKongPictureIsSentByTheTilesAtItsSlot) {
    struct Case {
        const char* what;
        int hongZhongs;
        int mask;
        int lastTile;
        int wantOp;
    };
    const Case cases[] = {
        {"four 红中, concealed kong offered", 4, OpSingleGang | OpAnGang, Tong(9), OpAnGang},
        {"three 红中, exposed kong offered", 3, OpSingleGang | OpMingGang, HongZhong, OpMingGang},
        {"two 红中, no run fits", 2, OpSingleGang, Tong(9), OpSingleGang},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<int> tiles{0x29, Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Tong(1), Tong(2)};
        for (int i = 0; i < k.hongZhongs; ++i) tiles.push_back(HongZhong);
        ownHand({});
        auto& r = c().table.custom[0];
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const int slot = 4 + static_cast<int>(i);
            r.slots[static_cast<std::size_t>(slot)] = {table::SlotConcealed, tiles[i], 100 + slot};
            tile(100 + slot).move(50 + 48 * slot, 574, 48, 78);
        }
        r.concealedCount = static_cast<int>(tiles.size());
        c().table.lastTileCode = k.lastTile;
        sim.socket.clearSent();
        offer(k.mask | OpPass);
        ctl("Operation", 2).onClick();
        ASSERT_TRUE(ctl("Gang", 1).visible());
        // Candidate 0 is the 红中 laid alone.
        EXPECT_EQ(c().claims.gangChoiceKinds[0], 1);
        ctl("Gang", 0).onClick();
        const auto s = sent();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].value[0], k.wantOp);
        EXPECT_EQ(s[0].value[3], 0x2000 | HongZhong);
    }
}

// A picked kong picture speaks the kong voice once when it is sent; a tile
// that is no 痞子 or wild tile speaks as soon as the single-tile test looks
// at it, so when that tile then starts a concealed or exposed kong the
// voice is spoken again for that kong.
TEST_F(ClaimAnswerTest, APickedKongSpeaksAtTheSingleTestAndAgainForTheKongItSends) {
    auto& own = c().dispatch.player[0];
    own.voiceCode1 = "00";
    own.voiceCode2 = "10";
    own.sex = 1;
    own.voiceSex = 3;
    const std::string voice = "v001013" + std::string("03.wav");
    sim.sound.files.insert(c().link.sound.voiceDir + voice);
    struct Case {
        const char* what;
        std::vector<int> tiles;
        int mask, lastTile, pick, wantOp, voices;
    };
    const Case cases[] = {
        {"four 红中, concealed kong offered",
         {Wan(2), Wan(3), Wan(4), Wan(5), HongZhong, HongZhong, HongZhong, HongZhong, 0x29},
         OpSingleGang | OpAnGang,
         Tong(9),
         0,
         OpAnGang,
         2},
        {"three 红中, exposed kong offered",
         {Wan(2), Wan(3), Wan(4), Wan(5), HongZhong, HongZhong, HongZhong, 0x29},
         OpSingleGang | OpMingGang,
         HongZhong,
         0,
         OpMingGang,
         2},
        {"one 红中 laid alone",
         {Wan(2), Wan(3), Wan(4), Wan(5), HongZhong, 0x29},
         OpSingleGang,
         Tong(9),
         0,
         OpSingleGang,
         1},
        {"the wild tile", {Wan(2), Wan(3), Wan(4), Wan(5), HongZhong, 0x29}, OpSingleGang, Tong(9), 1, OpSingleGang, 1},
        {"four equal, only the concealed kong offered",
         {Wan(2), Wan(2), Wan(2), Wan(2), Tong(3), Tong(3), Tong(3), Tong(3)},
         OpAnGang,
         Tong(9),
         1,
         OpAnGang,
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ownHand({});
        auto& r = c().table.custom[0];
        for (std::size_t i = 0; i < k.tiles.size(); ++i) {
            const int slot = 4 + static_cast<int>(i);
            r.slots[static_cast<std::size_t>(slot)] = {table::SlotConcealed, k.tiles[i], 100 + slot};
        }
        r.concealedCount = static_cast<int>(k.tiles.size());
        c().table.lastTileCode = k.lastTile;
        offer(k.mask | OpPass);
        ctl("Operation", 2).onClick();
        ASSERT_TRUE(ctl("Gang", k.pick).visible());
        sim.socket.clearSent();
        const std::size_t from = sim.sound.log.size();
        ctl("Gang", k.pick).onClick();
        const auto s = sent();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].value[0], k.wantOp);
        const auto played = soundsPlayedSince(sim.sound, from);
        EXPECT_EQ(played, std::vector<std::string>(static_cast<std::size_t>(k.voices), voice));
    }
}

// The 吃 search sets the standing size of every view: 48 x 78, 35 x 66,
// 37 x 50 and 35 x 66 at 1024 x 768.
TEST_F(ClaimAnswerTest, ChiSearchLeavesTheStandingSizesOfAllFourViews) {
    ownHand({Wan(2), Wan(3), Wan(3), Wan(5), Wan(6), Tong(1), Tong(2)});
    c().table.lastTileCode = Wan(4);
    c().table.tileW = {1, 1, 1, 1};
    c().table.tileH = {1, 1, 1, 1};
    offer(OpChi | OpPass);
    ctl("Operation", 0).onClick();
    EXPECT_EQ(c().table.tileW, (std::array<int, 4>{48, 35, 37, 35}));
    EXPECT_EQ(c().table.tileH, (std::array<int, 4>{78, 66, 50, 66}));
}

}  // namespace
}  // namespace mj::test
