// draw_and_discard_test.cpp: tiles taken from the wall into the hands, the
// discards shown and laid into their rows, on the player and the spectator
// table.
#include <algorithm>

#include "link/subsystems.h"
#include "table/discards.h"
#include "table/draw_tiles.h"
#include "table/hand_reset.h"
#include "table/hand_reveal.h"
#include "table/table_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

// Every test starts on a 1024x768 screen with the four views seated: view 0 is seat bit 1, view 1
// is bit 8, view 2 is bit 4 and view 3 is bit 2. Tests that loop over scales or table kinds call
// seat() again at the top of each pass, so one client serves every case.
class DrawAndDiscard : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        startOn(1024, 768);
        seat();
    }
    // A fresh client on a screen of that scale, seated.
    void restartAt(double scale) {
        // Any scale other than 1.0 takes the 800x600 screen. The assertion stops the test if that
        // screen does not produce the scale asked for, e.g. 0.78125 = 800/1024.
        if (scale == 1.0)
            startOn(1024, 768);
        else
            startOn(800, 600);
        ASSERT_EQ(c().link.scaleX, scale);
        seat();
    }
    // pic1 measures in twips. Dividing by 15 gives the pixel units that tile positions use, so a
    // centred tile of width w is expected at (areaW() - w) / 2.
    double areaW() { return c().pic1->width() / 15; }
    double areaH() { return c().pic1->height() / 15; }
    // Own seat 1; the right-hand seat 2, the top 4, the left 8.
    void seat() {
        // Indexed by view, so seats[1] = 8 puts the left seat in record 1 and seats[3] = 2 puts
        // the right-hand seat in record 3.
        const SeatBit seats[4] = {1, 8, 4, 2};
        for (int v = 0; v < 4; ++v) c().table.custom[static_cast<std::size_t>(v)].seat = seats[v];
        // All three resets run so that a case looped after another starts with no tiles, counts or
        // wall pointers left from the earlier pass.
        link::resetTableForHand(c());
        link::resetRoundData(c());
        table::resetHandDisplay(c());
    }
    table::SeatRecord& seatRec(int v) { return c().table.custom[static_cast<std::size_t>(v)]; }
    // One tile drawn. Its code goes in the last of the four entries and the rest stay 0, the same
    // layout the tests use for supplements such as {0, 0, 0, 0x13}.
    void draw(SeatBit seat, int tile = 0) { table::drawTilesToHand(c(), seat, 1, {0, 0, 0, tile}); }
    // Gives each view `n` concealed tiles through deals of four and draws.
    void fill(int n) {
        for (SeatBit s : {1, 2, 4, 8}) {
            for (int k = 0; k + 4 <= n; k += 4) table::drawTilesToHand(c(), s, 4, {0x11, 0x12, 0x13, 0x14});
            for (int k = n - n % 4; k < n; ++k) draw(s, 0x21);
        }
    }
};

// A head draw takes wallHead and moves it up, wrapping 135 to 0. A tail draw takes wallTail; the
// cases expect 0 to go to 1, 1 to 134 and 57 to 54.
TEST_F(DrawAndDiscard, WallPointersMoveFromTheHeadAndAfterAKongFromTheTail) {
    struct Case {
        bool fromHead;
        int head, tail;
        int takes, nextHead, nextTail;
    };
    const Case cases[] = {
        {true, 135, 10, 135, 0, 10},
        {false, 7, 0, 0, 7, 1},
        {false, 7, 1, 1, 7, 134},
        {false, 7, 57, 57, 7, 54},
    };
    for (const Case& k : cases) {
        seat();
        auto& t = c().table;
        t.wallHead = k.head;
        t.wallTail = k.tail;
        t.drawFromHead = k.fromHead;
        // Seat bit 8 is view 1. After seat() its first concealed slot is 4, so slot 4's img is the
        // wall position just taken.
        draw(8);
        EXPECT_EQ(seatRec(1).slots[4].img, k.takes);
        EXPECT_EQ(t.wallHead, k.nextHead);
        EXPECT_EQ(t.wallTail, k.nextTail);
        // Whatever the case, drawFromHead is true after the draw, so only one draw follows a kong
        // from the tail.
        EXPECT_TRUE(t.drawFromHead) << "the next draw comes from the head again";
    }
}

// Three deals of four from wallHead 110 leave it at 122. The own view gets images 110..113, the
// right-hand view 114..117 and the left view 118..121.
TEST_F(DrawAndDiscard, DealPlacesOwnFacesAndOtherSeatsBacks) {
    auto& t = c().table;
    t.wallHead = 110;
    table::drawTilesToHand(c(), 1, 4, {0x85, 0x11, 0x29, 0x47});
    table::drawTilesToHand(c(), 2, 4, {0x85, 0x11, 0x29, 0x47});
    table::drawTilesToHand(c(), 8, 4, {0x85, 0x11, 0x29, 0x47});
    EXPECT_EQ(t.wallHead, 122);
    // Each own face is expected at 201 + 144 plus an offset per dealt code, e.g. 0x11 gives offset
    // 0 and 0x85 gives 27 + 4.
    const int faces[4] = {144 + 27 + 4, 144 + 0, 144 + 9 + 8, 144 + 18 + 6};
    for (int j = 0; j < 4; ++j) {
        const auto& s = seatRec(0).slots[static_cast<std::size_t>(4 + j)];
        EXPECT_EQ(s.state, table::SlotConcealed);
        EXPECT_EQ(s.img, 110 + j);
        EXPECT_EQ(shownId("MJ_Image", s.img), 201 + faces[j]);
        // handX 50 plus slot times the 48-px width: slot 4 sits at 242 and the deal's tiles touch
        // with no gap.
        EXPECT_DOUBLE_EQ(tile(s.img).left(), 50 + (4 + j) * 48) << "no gap in a deal";
        EXPECT_DOUBLE_EQ(tile(s.img).top(), 574);
        EXPECT_EQ(tile(s.img).width(), 48);
        EXPECT_EQ(tile(s.img).height(), 78);
        // The right-hand seat: backs climbing up and left, each under the last.
        const auto& r = seatRec(3).slots[static_cast<std::size_t>(4 + j)];
        EXPECT_EQ(r.img, 114 + j);
        EXPECT_EQ(shownId("MJ_Image", r.img), 201 + 115);
        // Each right-hand back steps 5 px left and 17.5 px up. For j = 0 that is left 920, top 530
        // - 87.5 = 442.5.
        EXPECT_DOUBLE_EQ(tile(r.img).left(), 945 - 5 * (5 + j));
        EXPECT_DOUBLE_EQ(tile(r.img).top(), 530 - (5 + j) * 35 / 2.0);
        // The left seat: each over the last.
        const auto& l = seatRec(1).slots[static_cast<std::size_t>(4 + j)];
        EXPECT_EQ(shownId("MJ_Image", l.img), 201 + 43);
        EXPECT_DOUBLE_EQ(tile(l.img).top(), 170 + (4 + j) * 35 / 2.0);
    }
    // The right-hand column puts later tiles under earlier ones (117 below 114). The left column
    // puts later tiles over earlier ones (121 above 118).
    EXPECT_LT(zOf(tile(117)), zOf(tile(114)));
    EXPECT_GT(zOf(tile(121)), zOf(tile(118)));
    EXPECT_EQ(seatRec(0).concealedCount, 4);
    // tileW[2] stays 36, the top seat's standing width, after every draw call. Later tests centre
    // discards by these widths.
    EXPECT_EQ(c().table.tileW[2], 36) << "standing sizes after every call";
}

TEST_F(DrawAndDiscard, CompleteHandBeforeTheWildTileTurnsOverAndSorts) {
    struct Case {
        // isBanker 0 turns the hand on its 13th tile. isBanker -1 turns it only on the 14th, so
        // one draw after twelve is not enough.
        int banker;  // isBanker of the own record
        int drawsAfterTwelve;
        bool turns;
    };
    for (const Case k : {Case{0, 1, true}, Case{-1, 1, false}, Case{-1, 2, true}}) {
        seat();
        seatRec(0).isBanker = k.banker;
        table::drawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
        table::drawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
        table::drawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
        // The turn is measured as the clock's sleep during the draws: 1000 ms when it happens,
        // none otherwise.
        const auto slept = sim.clock.totalSlept();
        for (int d = 0; d < k.drawsAfterTwelve; ++d) draw(1, 0x41);
        EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(k.turns ? 1000 : 0));
        const auto& r = seatRec(0);
        std::vector<int> codes;
        for (int i = 4; i < 4 + r.concealedCount; ++i) codes.push_back(r.slots[static_cast<std::size_t>(i)].tile);
        // 筒, 萬, 条, honours, each by rank.
        auto before = [](int a, int b) { return (a >> 4) != (b >> 4) ? (a >> 4) > (b >> 4) : (a & 15) < (b & 15); };
        // The dealt order 0x29, 0x11, 0x85, 0x21 fails this order, so a sorted hand proves that
        // the turn sorted it.
        EXPECT_EQ(std::is_sorted(codes.begin(), codes.end(), before), k.turns) << "sorted only after the turn";
    }
}

TEST_F(DrawAndDiscard, DrawnTileStandsApartOnceTheWildTileIsKnown) {
    // The scale is set directly, without a new client, so the widths here come only from seat()
    // relaying out at that scale.
    for (double scale : {1.0, 0.78125}) {
        c().link.scaleX = c().link.scaleY = scale;
        seat();
        c().table.wildTile = 0x25;
        table::drawTilesToHand(c(), 1, 4, {0x11, 0x12, 0x13, 0x14});
        // The draw lowers a tile raised by the mouse back to handY before placing the new one.
        tile(seatRec(0).slots[5].img).setTop(500);  // raised by the mouse
        draw(1, 0x15);
        const int w = scale == 1.0 ? 48 : 38;
        // Slot 8 is the fifth concealed tile. At 48 px it sits at handX + 384 + 24. At 38 px it
        // sits at handX + 304 + 19.
        EXPECT_DOUBLE_EQ(tile(seatRec(0).slots[8].img).left(), seatRec(0).handX + 8 * w + w / 2.0);
        EXPECT_DOUBLE_EQ(tile(seatRec(0).slots[5].img).top(), seatRec(0).handY) << "lowered again";
        // The top seat's drawn tile stands 10 px apart, the deal's do not.
        table::drawTilesToHand(c(), 4, 4, {0, 0, 0, 0});
        draw(4);
        // The top seat's row runs leftward from handX, so its drawn tile goes 10 * scale further
        // left, e.g. 7.8125 px at the small scale.
        EXPECT_DOUBLE_EQ(tile(seatRec(2).slots[8].img).left(), seatRec(2).handX - 8 * c().table.tileW[2] - 10 * scale);
    }
}

TEST_F(DrawAndDiscard, WhichDrawnTilesStandApartOnEachTable) {
    // The top seat's drawn tile: 10 px further left when it stands apart.
    struct Case {
        const char* what;
        bool side;      // the spectator table
        bool fromTail;  // a kong's supplement
        bool wildKnown;
        int before;  // concealed tiles before the draw
        bool apart;
    };
    // On the player table the drawn tile stands apart for a 14th tile, when the wild tile is
    // known, or for a supplement. The spectator table never sets the top seat's drawn tile apart.
    const Case cases[] = {
        {"player, head, 13th tile", false, false, false, 12, false},
        {"player, head, 14th tile before the wild tile", false, false, false, 13, true},
        {"player, head, wild tile known", false, false, true, 7, true},
        {"player, supplement", false, true, false, 7, true},
        {"spectator, supplement", true, true, false, 7, false},
        {"spectator, head, wild tile known", true, false, true, 7, false},
        {"spectator, head, 14th tile", true, false, false, 13, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        seat();
        c().link.launch.isSpectator = k.side;
        auto& t = c().table;
        // The earlier tiles go through the spectator draw on both tables, so only the final draw
        // differs between the two kinds.
        for (int n = 0; n < k.before; ++n) table::sideDrawTilesToHand(c(), 4, 1, {0, 0, 0, 0});
        t.wildTile = k.wildKnown ? 0x25 : -1;
        t.drawFromHead = !k.fromTail;
        // wallTail 120 lets the test tell a supplement from a head draw by the image it took.
        t.wallTail = 120;
        const std::array<int, 4> none{};
        if (k.side)
            table::sideDrawTilesToHand(c(), 4, 1, none);
        else
            table::drawTilesToHand(c(), 4, 1, none);
        const auto& top = seatRec(2);
        // With 12 tiles already held, the drawn tile is slot 16 and is expected at handX - 16 *
        // 36, less 10 when apart.
        const int i = 4 + k.before;
        const auto& drawn = top.slots[static_cast<std::size_t>(i)];
        EXPECT_EQ(drawn.img == 120, k.fromTail);
        EXPECT_DOUBLE_EQ(tile(drawn.img).left(), top.handX - i * t.tileW[2] - (k.apart ? 10 : 0));
    }
}

TEST_F(DrawAndDiscard, AnOwnSupplementSortsTheHandFirstOnlyOnThePlayerTable) {
    for (bool side : {false, true}) {
        SCOPED_TRACE(side);
        seat();
        c().link.launch.isSpectator = side;
        // The player's hand flag is on, so the spectator table shows this hand's faces and the
        // comparison is of codes alone.
        c().dispatch.player[0].showHandFlag = 1;
        auto& t = c().table;
        const std::array<int, 4> dealt{0x21, 0x11, 0x89, 0x45};
        if (side)
            table::sideDrawTilesToHand(c(), 1, 4, dealt);
        else
            table::drawTilesToHand(c(), 1, 4, dealt);
        t.wildTile = 0x25;
        t.specialMode = SpecialMode::HongZhong;
        t.drawFromHead = false;
        t.wallTail = 100;
        // 0x13 arrives from tail position 100 with wildTile and HongZhong mode set. The player
        // table sorts the four dealt tiles before placing the supplement in slot 8 unsorted.
        const std::array<int, 4> supplement{0, 0, 0, 0x13};
        if (side)
            table::sideDrawTilesToHand(c(), 1, 1, supplement);
        else
            table::drawTilesToHand(c(), 1, 1, supplement);
        std::vector<int> codes;
        for (int i = 4; i < 9; ++i) codes.push_back(seatRec(0).slots[static_cast<std::size_t>(i)].tile);
        // Sorted by the rule above, 0x89, 0x45, 0x21, 0x11 come first and the supplement follows.
        // The spectator table keeps the deal order 0x21, 0x11, 0x89, 0x45.
        const std::vector<int> sorted{0x89, 0x45, 0x21, 0x11, 0x13};
        const std::vector<int> asDealt{0x21, 0x11, 0x89, 0x45, 0x13};
        EXPECT_EQ(codes, side ? asDealt : sorted);
        const auto& drawn = seatRec(0).slots[8];
        EXPECT_EQ(drawn.img, 100);
        // handX + 8 * 48 + 24 on both tables: the supplement stands half a tile apart even when
        // nothing is sorted.
        EXPECT_DOUBLE_EQ(tile(100).left(), seatRec(0).handX + 8 * 48 + 24) << "the supplement stands apart";
        EXPECT_EQ(table::shownTilePicture(c(), 100), table::tilePicture(4, 0x13));
    }
}

TEST_F(DrawAndDiscard, ASpectatorsCompleteWatchedHandTurnsDownOnlyWhenShownAndRestored) {
    struct Case {
        int shown;
        bool restored;
        bool turns;
    };
    // The watched hand turns face down for 800 ms only with both the shown flag 1 and restoreDone.
    // Either one alone leaves no pause.
    for (const Case k : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(std::to_string(k.shown) + " " + std::to_string(k.restored));
        seat();
        c().link.launch.isSpectator = true;
        c().dispatch.player[0].showHandFlag = k.shown;
        c().table.restoreDone = k.restored;
        for (int d = 0; d < 3; ++d) table::sideDrawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
        const auto slept = sim.clock.totalSlept();
        table::sideDrawTilesToHand(c(), 1, 1, {0, 0, 0, 0x41});  // the 13th tile of a seat that is not the banker
        EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(k.turns ? 800 : 0));
        const auto& r = seatRec(0);
        for (int i = 4; i < 17; ++i) {
            const auto& slot = r.slots[static_cast<std::size_t>(i)];
            const int face = k.shown ? table::tilePicture(4, slot.tile) : table::standingBack(0);
            // Once turned, all thirteen slots end on the standing back. Otherwise a shown hand
            // keeps its faces and a hidden one keeps its backs.
            EXPECT_EQ(table::shownTilePicture(c(), slot.img), k.turns ? table::standingBack(0) : face) << i;
        }
        EXPECT_EQ(r.slots[4].tile, 0x29) << "nothing is sorted";
    }
}

TEST_F(DrawAndDiscard, DrawPastTheLastSlotIsRefused) {
    auto& r = seatRec(2);
    // firstConcealed 10 plus 8 concealed puts the next draw at slot 18, past the last slot. The
    // single draw and the following deal of four are both refused and leave the wall head at 40.
    r.firstConcealed = 10;
    r.concealedCount = 8;
    c().table.wallHead = 40;
    draw(4);
    EXPECT_TRUE(sim.process.logged("draw refused"));
    EXPECT_EQ(r.concealedCount, 8);
    EXPECT_EQ(c().table.wallHead, 40);
    table::drawTilesToHand(c(), 4, 4, {0, 0, 0, 0});
    EXPECT_EQ(c().table.wallHead, 40);
}

TEST_F(DrawAndDiscard, OtherSeatsDiscardWaitsInTheMiddleUntilTheNextDraw) {
    // Thirteen tiles each, so the top seat's last concealed slot is 16. Its image is the one the
    // discard takes.
    fill(13);
    auto& t = c().table;
    auto& top = seatRec(2);
    const int img = top.slots[16].img;
    const int x0 = top.discardX, y0 = top.discardY;
    ASSERT_TRUE(table::showDiscard(c(), 4, 0x85));
    EXPECT_EQ(t.curTileImg, img);
    EXPECT_EQ(t.lastTileCode, 0x85);
    EXPECT_EQ(t.lastDiscardView, 2);
    EXPECT_EQ(top.concealedCount, 12);
    // The lying picture for view 2 is expected at 201 + 2 * 36 plus the code's offset, 27 + 4 for
    // 0x85. It is sized 30 x 36.
    EXPECT_EQ(shownId("MJ_Image", img), 201 + 2 * 36 + 27 + 4);
    EXPECT_EQ(tile(img).width(), 30);
    EXPECT_EQ(tile(img).height(), 36);
    // The discard is centred by the standing width 36, not by its own width 30, and stays in the
    // middle until the next draw.
    EXPECT_DOUBLE_EQ(tile(img).left(), (c().pic1->width() / 15 - 36) / 2) << "centred at its standing width";
    EXPECT_EQ(frontImage(), &tile(img));
    EXPECT_EQ(top.discardX, x0);

    const auto slept = sim.clock.totalSlept();
    // The next draw pauses 400 ms, lays the waiting tile at the old discardX/discardY, moves the
    // top row's origin 30 px left and sets three blinks.
    draw(8);
    EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(400));
    EXPECT_DOUBLE_EQ(tile(img).left(), x0);
    EXPECT_DOUBLE_EQ(tile(img).top(), y0);
    EXPECT_EQ(t.lastDiscardX, x0);
    EXPECT_EQ(top.discardX, x0 - 30) << "the top seat's row runs leftward";
    EXPECT_EQ(t.blinkCount, 3);
    EXPECT_EQ(t.curTileImg, img);
    EXPECT_FALSE(t.afterGang);

    // A kong between: the next draw lays nothing and does not pause.
    t.afterGang = true;
    const auto again = sim.clock.totalSlept();
    draw(2);
    EXPECT_EQ(top.discardX, x0 - 30);
    EXPECT_EQ(sim.clock.totalSlept(), again);
}

TEST_F(DrawAndDiscard, OwnDiscardIsLaidOnlyWhenTheRightHandSeatDraws) {
    fill(13);
    auto& t = c().table;
    const int img = seatRec(0).slots[16].img;
    ASSERT_TRUE(table::showDiscard(c(), 1, 0x11));
    EXPECT_EQ(t.lastDiscardView, 0);
    // Count stays 13: the own hand loses its tile on the click, so the discard shows it without
    // taking a slot. curTileImg is set by hand to match.
    EXPECT_EQ(seatRec(0).concealedCount, 13) << "the click has shown it";
    t.curTileImg = img;
    const int x0 = seatRec(0).discardX;
    const auto slept = sim.clock.totalSlept();
    // The top seat's draw still pauses 400 ms but lays nothing. Only the right-hand seat's draw
    // (bit 2) lays the own discard, moving the row 36 px right.
    draw(4);
    EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(400)) << "the pause comes even when nothing is laid";
    EXPECT_EQ(seatRec(0).discardX, x0);
    draw(2);
    EXPECT_EQ(seatRec(0).discardX, x0 + 36);
    EXPECT_DOUBLE_EQ(tile(img).left(), x0);
}

TEST_F(DrawAndDiscard, DiscardOfASeatWithoutConcealedTilesIsIgnored) {
    auto& t = c().table;
    t.lastTileCode = 0x11;
    for (bool side : {false, true}) {
        // View 1 holds no concealed tile, so both tables return false. lastTileCode keeps 0x11 and
        // the count stays 0.
        EXPECT_FALSE(side ? table::sideShowDiscard(c(), 8, 0x22) : table::showDiscard(c(), 8, 0x22));
        EXPECT_EQ(t.lastTileCode, 0x11);
        EXPECT_EQ(seatRec(1).concealedCount, 0);
    }
    EXPECT_TRUE(sim.process.logged("discard refused: view 1 holds no concealed tile"));
}

TEST_F(DrawAndDiscard, DiscardRowsWrapAfterEightAtBothScales) {
    struct Case {
        double scale;
        int view;
        // Offsets from the row origin after the eighth lay (same row) and after the ninth (the
        // first tile of the next row).
        int dx8, dy8;  // the eighth tile from the origin
        int dx9, dy9;  // the ninth
    };
    const Case cases[] = {
        {1.0, 0, 7 * 36, 0, 0, -32},
        {1.0, 1, -35, 126, 43, 0},
        {1.0, 2, -7 * 30, 0, 0, 22},
        {1.0, 3, -35, -126, -43, 0},
        {0.78125, 1, -35, 98, 34, 0},
        // At 0.78125: view 0 lies 28 x 39 and its next row starts round(39 - 14.0625) higher;
        // view 2 lies 23 x 28, next row round(28 - 10.9375) lower; view 3 steps 14 up.
        {0.78125, 0, 7 * 28, 0, 0, -25},
        {0.78125, 2, -7 * 23, 0, 0, 17},
        {0.78125, 3, -35, -98, -34, 0},
    };
    for (const Case& k : cases) {
        c().link.scaleX = c().link.scaleY = k.scale;
        seat();
        auto& r = seatRec(k.view);
        const int x0 = r.discardX, y0 = r.discardY;
        for (int n = 1; n <= 9; ++n) {
            // The second argument is the tile image, so the ninth lay moves image 9, which the
            // last check reads.
            table::layDiscard(c(), k.view, n);
            if (n == 8) {
                EXPECT_EQ(c().table.lastDiscardX - x0, k.dx8) << k.view << " at " << k.scale;
                EXPECT_EQ(c().table.lastDiscardY - y0, k.dy8) << k.view << " at " << k.scale;
            }
        }
        EXPECT_EQ(c().table.lastDiscardX - x0, k.dx9) << k.view << " at " << k.scale;
        EXPECT_EQ(c().table.lastDiscardY - y0, k.dy9) << k.view << " at " << k.scale;
        EXPECT_DOUBLE_EQ(tile(9).left(), c().table.lastDiscardX);
    }
}

TEST_F(DrawAndDiscard, RightSeatsColumnsStackOverTheEarlierAndGrowPastThree) {
    auto& t = c().table;
    // Thirty right-hand discards, images 100..129, fill columns of eight: 100-107, 108-115,
    // 116-123 and 124-129. The list grows past its room for three.
    for (int n = 0; n < 30; ++n) table::layDiscard(c(), 3, 100 + n);
    EXPECT_EQ(t.discardImg3Count, 30);
    ASSERT_GE(t.discardImg3.size(), 30u);
    EXPECT_EQ(t.discardImg3[29], 129);
    // Oldest in front within a column; each later column over the earlier.
    EXPECT_GT(zOf(tile(108)), zOf(tile(109)));
    EXPECT_GT(zOf(tile(115)), zOf(tile(100)));
    EXPECT_GT(zOf(tile(116)), zOf(tile(115)));
    EXPECT_GT(zOf(tile(124)), zOf(tile(125)));
    EXPECT_GT(zOf(tile(124)), zOf(tile(116))) << "a fourth column over the third";
    // The reset keeps the list's room for three columns.
    link::resetRoundData(c());
    EXPECT_EQ(t.discardImg3Count, 0);
}

TEST_F(DrawAndDiscard, SpectatorLaysDiscardsAtOnceAndFlashesOnlyAfterTheRestore) {
    // The spectator table lays the discard during the same call. It sleeps 1000 ms only once the
    // restore is done and sets no blinks.
    c().link.launch.isSpectator = true;
    for (bool restored : {false, true}) {
        seat();
        c().table.restoreDone = restored;
        for (SeatBit s : {1, 2, 4, 8}) table::sideDrawTilesToHand(c(), s, 4, {0x11, 0x12, 0x13, 0x14});
        const int img = seatRec(1).slots[7].img;
        const int x0 = seatRec(1).discardX;
        const auto slept = sim.clock.totalSlept();
        ASSERT_TRUE(table::sideShowDiscard(c(), 8, 0x14));
        EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(restored ? 1000 : 0));
        EXPECT_DOUBLE_EQ(tile(img).left(), x0);
        EXPECT_EQ(tile(img).width(), 48);
        // The left view's origin moves 5 px left per lay. The seat's standing width 35 is back in
        // tileW[1] afterwards.
        EXPECT_EQ(seatRec(1).discardX, x0 - 5);
        EXPECT_EQ(seatRec(1).concealedCount, 3);
        EXPECT_EQ(c().table.tileW[1], 35) << "standing size again";
        EXPECT_EQ(c().table.blinkCount, 0);
    }
}

TEST_F(DrawAndDiscard, SpectatorsShownWatchedHandGivesUpTheDiscardedTile) {
    c().link.launch.isSpectator = true;
    int& shown = c().dispatch.player[0].showHandFlag;
    shown = 0;
    table::sideDrawTilesToHand(c(), 1, 4, {0x11, 0x12, 0x13, 0x14});
    // With the flag 0 the own watched hand shows the back 201 + 7 on every slot.
    EXPECT_EQ(shownId("MJ_Image", seatRec(0).slots[4].img), 201 + 7) << "a hidden watched hand shows backs";
    seat();
    shown = 1;
    table::sideDrawTilesToHand(c(), 1, 4, {0x11, 0x12, 0x13, 0x14});
    const int last = seatRec(0).slots[7].img;
    // Discarding 0x12 from the four shifts the later codes down. The last slot's image becomes the
    // discard and slot 5 now shows 0x13's face, 201 + 144 + 2.
    ASSERT_TRUE(table::sideShowDiscard(c(), 1, 0x12));
    EXPECT_EQ(c().table.curTileImg, last);
    std::vector<int> left;
    for (int i = 4; i < 7; ++i) left.push_back(seatRec(0).slots[static_cast<std::size_t>(i)].tile);
    EXPECT_EQ(left, (std::vector<int>{0x11, 0x13, 0x14}));
    EXPECT_EQ(shownId("MJ_Image", seatRec(0).slots[5].img), 201 + 144 + 2);
}

TEST_F(DrawAndDiscard, TheRevealTurnsAHiddenWatchedHandFullyFaceUpOnceTheWildTileIsKnown) {
    // The watched hand was dealt face down and is already in display order,
    // so sorting changes no tile code: every tile must still turn face up.
    c().link.launch.isSpectator = true;
    c().dispatch.player[0].showHandFlag = 0;
    const int own[3] = {0x11, 0x45, 0x21};
    for (int code : own) table::sideDrawTilesToHand(c(), 1, 1, {0, 0, 0, code});
    for (SeatBit s : {2, 4, 8}) table::sideDrawTilesToHand(c(), s, 1, {0, 0, 0, 0});
    c().table.wildTile = 0x11;
    c().table.specialMode = SpecialMode::HongZhong;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(table::shownTilePicture(c(), seatRec(0).slots[static_cast<std::size_t>(4 + i)].img),
                  table::standingBack(0));
    }
    for (SeatBit s : {2, 4, 8}) table::revealOtherHand(c(), s, {0, 0, 0, 0x29});
    for (int i = 0; i < 3; ++i) {
        const auto& slot = seatRec(0).slots[static_cast<std::size_t>(4 + i)];
        EXPECT_EQ(slot.tile, own[i]);
        EXPECT_EQ(table::shownTilePicture(c(), slot.img), table::tilePicture(4, own[i])) << "slot " << 4 + i;
        EXPECT_TRUE(tile(slot.img).visible());
    }
}

TEST_F(DrawAndDiscard, SpectatorsDiscardFlashesEnlargedInTheMiddleForItsSecondThenLies) {
    for (double scale : {1.0, 0.78125}) {
        restartAt(scale);
        c().link.launch.isSpectator = true;
        c().table.restoreDone = true;
        for (SeatBit s : {1, 2, 4, 8}) table::sideDrawTilesToHand(c(), s, 4, {0x11, 0x12, 0x13, 0x14});
        const SeatBit bitOf[4] = {1, 8, 4, 2};
        // Lying sizes per view at scale 1. Each is rounded half to even at the small scale, e.g.
        // view 0's 36 x 50 becomes 28 x 39.
        const int lyingW[4] = {36, 48, 30, 48};
        const int lyingH[4] = {50, 35, 36, 35};
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE("view " + std::to_string(v) + " at " + std::to_string(scale));
            auto& r = seatRec(v);
            const int img = r.slots[static_cast<std::size_t>(r.firstConcealed + r.concealedCount - 1)].img;
            const int x0 = r.discardX, y0 = r.discardY;
            const int w = table::roundHalfEven(lyingW[v] * scale);
            const int h = table::roundHalfEven(lyingH[v] * scale);
            bool flashed = false;
            // The sleep hook inspects the tile during the 1000 ms flash. The tile is 1.2 times the
            // rounded lying size, e.g. 28 * 1.2 = 33.6, centred in the area.
            sim.clock.onSleep = [&](Millis d) {
                ASSERT_EQ(d, Millis(1000));
                flashed = true;
                const ui::Control& x = tile(img);
                // 1.2 times the lying size, not rounded, centred by that size.
                EXPECT_NEAR(x.width(), w * 1.2, 1e-4);
                EXPECT_NEAR(x.height(), h * 1.2, 1e-4);
                EXPECT_NEAR(x.left(), (areaW() - w * 1.2) / 2, 1e-4);
                EXPECT_NEAR(x.top(), (areaH() - h * 1.2) / 2, 1e-4);
                EXPECT_EQ(table::shownTilePicture(c(), img), table::tilePicture(v, 0x14));
                // Views 1 and 2 flash in front of every tile, views 0 and 3 behind. After the
                // flash the tile lies at its row origin at the rounded size.
                if (v == 1 || v == 2)
                    EXPECT_EQ(frontImage(), &x) << "in front";
                else
                    EXPECT_EQ(backImage(), &x) << "behind";
            };
            ASSERT_TRUE(table::sideShowDiscard(c(), bitOf[v], 0x14));
            sim.clock.onSleep = nullptr;
            EXPECT_TRUE(flashed);
            EXPECT_DOUBLE_EQ(tile(img).left(), x0);
            EXPECT_DOUBLE_EQ(tile(img).top(), y0);
            EXPECT_EQ(tile(img).width(), w);
            EXPECT_EQ(tile(img).height(), h);
        }
    }
}

TEST_F(DrawAndDiscard, PlayerTableDiscardIsCentredByItsStandingSizeAtBothScales) {
    for (double scale : {1.0, 0.78125}) {
        restartAt(scale);
        for (SeatBit s : {1, 2, 4, 8}) table::drawTilesToHand(c(), s, 4, {0x11, 0x12, 0x13, 0x14});
        // The left seat: standing 35 x 66 (27 x 52 small), lying 48 x 35 (38 x 27).
        const int img = seatRec(1).slots[7].img;
        // At 0.78125 the left seat's standing size 35 x 66 rounds to 27 x 52, and its lying size
        // 48 x 35 rounds to 38 x 27 (37.5 goes to the even 38).
        const double standW = table::roundHalfEven(35 * scale), standH = table::roundHalfEven(66 * scale);
        ASSERT_TRUE(table::showDiscard(c(), 8, 0x29));
        EXPECT_DOUBLE_EQ(tile(img).left(), (areaW() - standW) / 2) << scale;
        EXPECT_DOUBLE_EQ(tile(img).top(), (areaH() - standH) / 2) << scale;
        EXPECT_EQ(tile(img).width(), table::roundHalfEven(48 * scale));
        EXPECT_EQ(tile(img).height(), table::roundHalfEven(35 * scale));
        EXPECT_EQ(frontImage(), &tile(img));
        // The right seat's goes behind every tile.
        const int right = seatRec(3).slots[7].img;
        // On the player table the right-hand seat's discard is placed behind every tile, while the
        // left seat's goes in front.
        ASSERT_TRUE(table::showDiscard(c(), 2, 0x29));
        EXPECT_EQ(backImage(), &tile(right));
    }
}

TEST_F(DrawAndDiscard, CompleteHandShowsBacksThroughItsPauseBeforeTheFacesComeBackSorted) {
    table::drawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
    table::drawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
    table::drawTilesToHand(c(), 1, 4, {0x29, 0x11, 0x85, 0x21});
    int pauses = 0;
    // During the single 1000 ms pause all thirteen own slots show the back 201 + 7 and the count
    // is already 13.
    sim.clock.onSleep = [&](Millis d) {
        ++pauses;
        EXPECT_EQ(d, Millis(1000));
        const auto& r = seatRec(0);
        for (int i = 4; i < 4 + r.concealedCount; ++i)
            EXPECT_EQ(shownId("MJ_Image", r.slots[static_cast<std::size_t>(i)].img), 201 + 7) << i;
        EXPECT_EQ(r.concealedCount, 13);
    };
    draw(1, 0x41);
    sim.clock.onSleep = nullptr;
    EXPECT_EQ(pauses, 1);
    const auto& r = seatRec(0);
    // After the pause the faces return sorted, so 0x85 leads and each slot shows its own code's
    // face.
    EXPECT_EQ(r.slots[4].tile, 0x85);
    for (int i = 4; i < 17; ++i) {
        const auto& s = r.slots[static_cast<std::size_t>(i)];
        EXPECT_EQ(table::shownTilePicture(c(), s.img), table::tilePicture(4, s.tile)) << i;
    }
}

TEST_F(DrawAndDiscard, TheOwnWildKongsComeBackOverTheLeftSeatAfterItsEveryDraw) {
    for (bool side : {false, true}) {
        SCOPED_TRACE(side);
        seat();
        c().link.launch.isSpectator = side;
        auto& t = c().table;
        // baoGangs 2 covers entries 4 and 5. Entry 6, sent to the back, must stay under the left
        // seat's drawn tile 40.
        t.custom[0].baoGangs = 2;
        t.singleGangImg[0][4] = 120;
        t.singleGangImg[0][5] = 121;
        t.singleGangImg[0][6] = 122;  // not one of the seat's kongs
        tile(122).sendToBack();
        t.wallHead = 40;
        const std::array<int, 4> none{};
        if (side)
            table::sideDrawTilesToHand(c(), 8, 1, none);
        else
            table::drawTilesToHand(c(), 8, 1, none);
        EXPECT_GT(zOf(tile(120)), zOf(tile(40)));
        EXPECT_GT(zOf(tile(121)), zOf(tile(120)));
        EXPECT_LT(zOf(tile(122)), zOf(tile(40)));
        // No other seat's draw raises them.
        tile(120).sendToBack();
        if (side)
            table::sideDrawTilesToHand(c(), 4, 1, none);
        else
            table::drawTilesToHand(c(), 4, 1, none);
        EXPECT_EQ(backImage(), &tile(120));
    }
}

TEST_F(DrawAndDiscard, AWinOnADiscardLaysItAfterTheSideWinnersHandAtBothScales) {
    for (double scale : {1.0, 0.78125}) {
        for (int winner : {1, 3}) {
            SCOPED_TRACE("view " + std::to_string(winner) + " at " + std::to_string(scale));
            restartAt(scale);
            fill(13);
            auto& t = c().table;
            t.winnerView = winner;
            t.curTileImg = 130;
            t.lastTileCode = 0x45;
            const SeatBit bitOf[4] = {1, 8, 4, 2};
            for (int v = 1; v <= 3; ++v) {
                // Four reveals per seat give the other views their full hands, and each last slot
                // 16 is the tile the winning discard lays next to.
                for (int m = 0; m < 4; ++m) table::revealOtherHand(c(), bitOf[v], {0x11, 0x12, 0x13, 0x21});
            }
            const auto& last = tile(seatRec(winner).slots[16].img);
            // At 0.78125, 45 x 35 rounds to 35 x 27. The tile sits 5 * scale left of the winner's
            // last tile.
            const double w = table::roundHalfEven(45 * scale), h = table::roundHalfEven(35 * scale);
            const ui::Control& d = tile(130);
            EXPECT_EQ(table::shownTilePicture(c(), 130), table::tilePicture(winner, 0x45));
            EXPECT_DOUBLE_EQ(d.width(), w);
            EXPECT_DOUBLE_EQ(d.height(), h);
            EXPECT_DOUBLE_EQ(d.left(), last.left() - 5 * scale);
            // View 1 puts it h - 13 * scale lower and in front, e.g. 27 - 10.15625 at the small
            // scale. View 3 puts it the same distance higher and behind.
            if (winner == 1) {
                EXPECT_DOUBLE_EQ(d.top(), last.top() + h - 13 * scale);
                EXPECT_EQ(frontImage(), &d);
            } else {
                EXPECT_DOUBLE_EQ(d.top(), last.top() - h + 13 * scale);
                EXPECT_EQ(backImage(), &d);
            }
        }
    }
}

}  // namespace
}  // namespace mj::test
