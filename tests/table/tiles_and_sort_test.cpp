// tiles_and_sort_test.cpp: tile codes to pictures, views, tile sizes, the
// picture setter's boundary, the hand searches, and the display order.
#include <algorithm>
#include <vector>

#include "table/hand_sort.h"
#include "table/table_fixture.h"

namespace mj::test {
namespace {

using table::tilePicture;
using table::viewPos;

// Each case is own seat bit, the other seat's bit and the view index viewPos must give. The one
// case where own equals seat expects view 0, and each failure prints both bits.
TEST(TileVocabulary, ViewsFollowTheSeatIndexes) {
    struct Case {
        SeatBit own, seat;
        int view;
    };
    const Case cases[] = {{8, 1, 3}, {1, 8, 1}, {4, 4, 0}, {1, 2, 3}, {2, 1, 1}, {1, 4, 2}, {8, 2, 2}};
    // The int() casts make the failure message print the seat bits as numbers, whatever type
    // SeatBit has underneath.
    for (const Case& k : cases) EXPECT_EQ(viewPos(k.own, k.seat), k.view) << int(k.own) << " " << int(k.seat);
}

// Each case pins the picture number tilePicture returns for one picture set and one tile code. The
// last case sets a bit far above the low byte and still expects the same picture as plain 0x15 in
// set 0.
TEST(TileVocabulary, PictureNumbersBySetSuitAndRank) {
    struct Case {
        int set, code, picture;
    };
    const Case cases[] = {
        {0, 0x15, 4},
        {4, 0x89, 179},
        {4, 0x11, 144},
        {2, 0x15, 76},
        {1, 0x21, 45},
        {3, 0x49, 134},
        {0, 0x81, 27},
        {4, 0x47, 168},
        // Bits above the low byte do not change suit or rank.
        {0, 0x4000 | 0x15, 4},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(tilePicture(k.set, k.code), k.picture) << k.set << " " << k.code;
    }
    // The face-down pictures come from their own functions, so their numbers are pinned apart from
    // any tile code.
    EXPECT_EQ(table::standingBack(2), 79);
    EXPECT_EQ(table::lyingBack(3), 116);
    EXPECT_EQ(table::standingBack(4), 151);
}

// roundHalfEven sends exact halves to the even neighbour: 37.5 goes up to 38, but 12.5 goes down
// to 12, where rounding half up would give 13. A value that is not a half, such as 27.34375,
// rounds to the nearest whole number, 27.
TEST(TileVocabulary, StoredSizesRoundHalvesToEven) {
    EXPECT_EQ(table::roundHalfEven(48 * 0.78125), 38);  // 37.5
    EXPECT_EQ(table::roundHalfEven(16 * 0.78125), 12);  // 12.5
    EXPECT_EQ(table::roundHalfEven(35 * 0.78125), 27);  // 27.34375
    struct Case {
        table::TileSizeSet set;
        double scale;
        int w[4], h[4];
    };
    // Each row holds one width and one height per view. The second Lying row is the first scaled
    // by 0.78125 and rounded half to even. For example, 48 becomes 37.5 and then 38, 36 becomes
    // 28.125 and then 28, and 50 becomes 39.0625 and then 39.
    const Case cases[] = {
        {table::TileSizeSet::Lying, 1.0, {36, 48, 30, 48}, {50, 35, 36, 35}},
        {table::TileSizeSet::Lying, 0.78125, {28, 38, 23, 38}, {39, 27, 28, 27}},
        {table::TileSizeSet::Standing, 0.78125, {38, 27, 28, 27}, {61, 52, 39, 52}},
        {table::TileSizeSet::Action, 1.0, {45, 45, 34, 45}, {60, 35, 40, 35}},
        {table::TileSizeSet::Reveal, 0.78125, {38, 35, 28, 35}, {47, 27, 30, 27}},
    };
    for (const Case& k : cases) {
        // A fresh TableState for each case means no size from an earlier case can hide a size this
        // case fails to set.
        table::TableState t;
        // The same scale goes into both scale arguments, so these rows cannot tell the two
        // arguments apart.
        table::setTileSizes(t, k.set, k.scale, k.scale);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(t.tileW[static_cast<std::size_t>(v)], k.w[v]) << v;
            EXPECT_EQ(t.tileH[static_cast<std::size_t>(v)], k.h[v]) << v;
        }
    }
}

// Fixture for tests that need a running table with controls. deal writes a hand into a view's
// record and draws its faces, and hand reads the codes back in slot order.
class TableTiles : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // Each TableTiles test starts on a 1024 by 768 table before dealing any hand.
        startOn(1024, 768);
    }
    // Puts the codes into view's concealed slots from slot 4, each slot
    // showing tile control 40 + i with the picture of its current code.
    void deal(int view, const std::vector<int>& codes) {
        // deal overwrites only firstConcealed, concealedCount and the slots it fills. Slots before
        // slot 4 and slots past the dealt codes keep whatever they held.
        auto& r = c().table.custom[static_cast<std::size_t>(view)];
        r.firstConcealed = 4;
        r.concealedCount = static_cast<int>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            auto& s = r.slots[4 + i];
            s.state = table::SlotConcealed;
            s.tile = codes[i];
            s.img = 40 + static_cast<int>(i);
            // View 0 draws from picture set 4 and every other view draws from the set numbered
            // like the view. The sort tests check their pictures against this same rule.
            table::setTileImage(c(), s.img, tilePicture(view == 0 ? 4 : view, codes[i]));
        }
    }
    // hand walks from firstConcealed for concealedCount slots, so it returns the codes in whatever
    // order the last sort left them.
    std::vector<int> hand(int view) {
        const auto& r = c().table.custom[static_cast<std::size_t>(view)];
        std::vector<int> out;
        for (int i = r.firstConcealed; i < r.firstConcealed + r.concealedCount; ++i)
            out.push_back(r.slots[static_cast<std::size_t>(i)].tile);
        return out;
    }
};

// A hidden tile control becomes visible when it is given a picture. Picture 151 on control 5 shows
// as id 352, and shownTilePicture maps that back to 151.
TEST_F(TableTiles, SetTileImageShowsTheTileAndRefusesNumbersOutsideItsRange) {
    tile(5).setVisible(false);
    table::setTileImage(c(), 5, 151);
    EXPECT_TRUE(tile(5).visible());
    EXPECT_EQ(shownId("MJ_Image", 5), 352);
    EXPECT_EQ(table::shownTilePicture(c(), 5), 151);

    struct Bad {
        int image, picture;
    };
    // Picture 180 is one past 179, the highest number pinned in the vocabulary test, and -1 is
    // below the range. Control numbers 136 and -1 are refused as well.
    for (const Bad b : {Bad{5, 180}, Bad{5, -1}, Bad{136, 3}, Bad{-1, 3}}) {
        // The log size is taken before each call, so each refusal must add exactly one log line,
        // not zero and not several.
        const auto logs = sim.process.logLines.size();
        table::setTileImage(c(), b.image, b.picture);
        EXPECT_EQ(sim.process.logLines.size(), logs + 1) << b.image << " " << b.picture;
    }
    // After four refused calls, control 5 still shows what it had, so a refusal changes nothing on
    // screen.
    EXPECT_TRUE(tile(5).visible());
    EXPECT_EQ(shownId("MJ_Image", 5), 352);
}

// The hand searches look only at slots firstConcealed through firstConcealed plus concealedCount
// minus one. Image 42 is dealt to slot 4 + 2 = 6. Image 7 sits in a SlotPeng slot at index 2,
// below the range, so it is not found.
TEST_F(TableTiles, HandSearchesLookAtTheConcealedRangeOnly) {
    deal(0, {0x11, 0x12, 0x13});
    auto& r = c().table.custom[0];
    r.slots[2] = {table::SlotPeng, 0x21, 7};
    EXPECT_TRUE(table::isImageInHand(c().table, 41));
    EXPECT_EQ(table::findSlotOfImage(c().table, 42), 6);
    EXPECT_FALSE(table::isImageInHand(c().table, 7));
    // With the count at 0 the range is empty, so image 40 is not found even though slot 4 still
    // holds it, and findSlotOfImage gives -1.
    r.concealedCount = 0;
    EXPECT_FALSE(table::isImageInHand(c().table, 40));
    EXPECT_EQ(table::findSlotOfImage(c().table, 40), -1);
}

// One sort scenario: a label, the wild code (-1 when none is known yet), the room mode, the two 痞子
// codes, the dealt and expected orders, and the counts the record must hold after the sort.
struct SortCase {
    const char* what;
    int wild;
    SpecialMode mode;
    int pizi1, pizi2;
    std::vector<int> in, out;
    int wildCount, pizi1Count, pizi2Count;
};

// The room kinds, short enough for a case to fit on its line.
constexpr SpecialMode NoRoom = SpecialMode::None;
constexpr SpecialMode HongZhongRoom = SpecialMode::HongZhong;
constexpr SpecialMode PiziRoom = SpecialMode::Pizi;

// Compare the first two rows: with wild 0x43 that tile moves to the front, and the other four keep
// the order they have with no wild tile. When a 痞子 code equals the wild code, or both 痞子 codes are
// equal, the same tiles are counted under each matching counter. In "both 痞子 codes equal" the two
// 0x15 tiles count 2 for each 痞子 counter.
const SortCase SortCases[] = {
    {"no wild tile yet", -1, NoRoom, 0, 0, {0x43, 0x25, 0x11, 0x89, 0x41}, {0x89, 0x41, 0x43, 0x25, 0x11}, 0, 0, 0},
    {"wild 萬3", 0x43, HongZhongRoom, 0, 0, {0x43, 0x25, 0x11, 0x89, 0x41}, {0x43, 0x89, 0x41, 0x25, 0x11}, 1, 0, 0},
    {"痞子 mode", 0x81, PiziRoom, 0x25, 0x15, {0x15, 0x25, 0x81, 0x49, 0x81}, {0x81, 0x81, 0x25, 0x15, 0x49}, 2, 1, 1},
    {"痞子 outside 痞子 mode stay in suit order",
     0x81,
     HongZhongRoom,
     0x25,
     0x15,
     {0x15, 0x25, 0x81, 0x49},
     {0x81, 0x49, 0x25, 0x15},
     1,
     0,
     0},
    {"first 痞子 equals the wild tile",
     0x25,
     PiziRoom,
     0x25,
     0x15,
     {0x15, 0x25, 0x89, 0x25, 0x11, 0x15},
     {0x25, 0x25, 0x15, 0x15, 0x89, 0x11},
     2,
     2,
     2},
    {"second 痞子 equals the wild tile",
     0x81,
     PiziRoom,
     0x23,
     0x81,
     {0x81, 0x23, 0x49, 0x23, 0x81},
     {0x81, 0x81, 0x23, 0x23, 0x49},
     2,
     2,
     2},
    {"both 痞子 codes equal",
     0x49,
     PiziRoom,
     0x15,
     0x15,
     {0x15, 0x49, 0x21, 0x15, 0x89},
     {0x49, 0x15, 0x15, 0x89, 0x21},
     1,
     2,
     2},
    {"full hand with pairs",
     0x17,
     PiziRoom,
     0x12,
     0x88,
     {0x88, 0x12, 0x17, 0x11, 0x29, 0x21, 0x45, 0x45, 0x17, 0x88, 0x81, 0x29, 0x12, 0x23},
     {0x17, 0x17, 0x12, 0x12, 0x88, 0x88, 0x81, 0x45, 0x45, 0x21, 0x23, 0x29, 0x29, 0x11},
     2,
     2,
     2},
};

// For every case and for views 0 and 2, this test checks four things: the new order, that the
// multiset of codes is unchanged, the wild and 痞子 counts, and that every slot still uses its own
// control and now shows the picture of its new code.
TEST_F(TableTiles, SortOrdersWildAndPiziFirstThenSuitAndRankWithoutLosingATile) {
    for (const SortCase& k : SortCases) {
        SCOPED_TRACE(k.what);
        // View 0 draws with set 4 and view 2 with set 2, so both rules of the picture choice go
        // through the sort.
        for (int view : {0, 2}) {
            auto& t = c().table;
            t.wildTile = k.wild;
            t.specialMode = k.mode;
            t.piziTile1 = k.pizi1;
            t.piziTile2 = k.pizi2;
            // The room settings are written before deal, and each pass deals afresh, so one case's
            // hand never feeds the next.
            deal(view, k.in);
            table::sortAndDrawHand(c(), view, static_cast<int>(k.in.size()));
            EXPECT_EQ(hand(view), k.out) << "view " << view;
            // Sorting copies of both lists and comparing them catches a sort that drops or
            // duplicates a code while still matching the expected order by luck.
            auto sortedIn = k.in, sortedOut = hand(view);
            std::sort(sortedIn.begin(), sortedIn.end());
            std::sort(sortedOut.begin(), sortedOut.end());
            EXPECT_EQ(sortedIn, sortedOut) << "the same tiles, none lost, none doubled";
            const auto& r = t.custom[static_cast<std::size_t>(view)];
            EXPECT_EQ(r.wildCount, k.wildCount);
            // The 痞子 counters are checked only in 痞子 mode. Outside it the expected counts are 0,
            // but the record's counters are not compared.
            if (k.mode == SpecialMode::Pizi) {
                EXPECT_EQ(r.pizi1Count, k.pizi1Count);
                EXPECT_EQ(r.pizi2Count, k.pizi2Count);
            }
            // The sort moves codes between slots, not controls. Slot 4 + i must still own control
            // 40 + i, with its face redrawn for the code now in that slot.
            for (std::size_t i = 0; i < k.out.size(); ++i) {
                const int img = r.slots[4 + i].img;
                EXPECT_EQ(img, 40 + static_cast<int>(i)) << "each slot keeps its control";
                EXPECT_EQ(table::shownTilePicture(c(), img), tilePicture(view == 0 ? 4 : view, k.out[i]));
                EXPECT_TRUE(tile(img).visible());
            }
        }
    }
}

// Control 40 holds the wild code 0x43, which stays in slot 4 after the sort, so its code never
// changes. It was turned face down first, and the sort must still notice the wrong face and redraw
// it. Control 44 is the plain case: its slot changes from 0x41 to 0x11.
TEST_F(TableTiles, OnceTheWildTileIsKnownOnlyWrongFacesOfTheOwnHandAreRedrawn) {
    auto& t = c().table;
    t.wildTile = 0x43;
    t.specialMode = SpecialMode::HongZhong;
    deal(0, {0x43, 0x25, 0x11, 0x89, 0x41});
    // A face turned down meanwhile without a change of code is redrawn.
    table::setTileImage(c(), 40, table::standingBack(4));
    table::sortAndDrawHand(c(), 0, 5);
    EXPECT_EQ(hand(0), (std::vector<int>{0x43, 0x89, 0x41, 0x25, 0x11}));
    EXPECT_EQ(table::shownTilePicture(c(), 44), tilePicture(4, 0x11));
    EXPECT_EQ(table::shownTilePicture(c(), 40), tilePicture(4, 0x43));
}

// Each bad call must leave exactly one log line. First concealed slot 16 with 3 tiles runs past
// the record, and view 4 is outside views 0 to 3.
TEST_F(TableTiles, SortRefusesARangeOutsideTheRecord) {
    deal(1, {0x21, 0x11});
    c().table.custom[1].firstConcealed = 16;
    const auto logs = sim.process.logLines.size();
    table::sortAndDrawHand(c(), 1, 3);
    table::sortAndDrawHand(c(), 4, 1);
    EXPECT_EQ(sim.process.logLines.size(), logs + 2);
    c().table.custom[1].firstConcealed = 4;
    // A count of 0 from a valid start sorts nothing: the dealt order 0x21, 0x11 stays and no wild
    // tile is counted.
    table::sortAndDrawHand(c(), 1, 0);
    EXPECT_EQ(hand(1), (std::vector<int>{0x21, 0x11}));
    EXPECT_EQ(c().table.custom[1].wildCount, 0);
}

// sortTiles orders only the first count entries. Here the first 6 entries are reordered and 0x17,
// 0x15 stay at the end. A count of 9 on an 8-entry list is refused with a log line and leaves the
// list as it was. A count of 1 also leaves the list as it was.
TEST_F(TableTiles, SortTilesOrdersAPlainListAndLeavesTheRestAlone) {
    std::vector<int> list = {0x11, 0x29, 0x81, 0x45, 0x21, 0x89, 0x17, 0x15};
    table::sortTiles(c(), list, 6);
    EXPECT_EQ(list, (std::vector<int>{0x81, 0x89, 0x45, 0x21, 0x29, 0x11, 0x17, 0x15}));
    const auto copy = list;
    table::sortTiles(c(), list, 9);
    EXPECT_EQ(list, copy);
    EXPECT_TRUE(sim.process.logged("refused"));
    table::sortTiles(c(), list, 1);
    EXPECT_EQ(list, copy);
}

}  // namespace
}  // namespace mj::test
