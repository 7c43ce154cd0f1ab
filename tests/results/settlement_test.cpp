// settlement_test.cpp: the settlement arithmetic: amount decoding, rounding
// and number texts, multipliers, caps, booking and the board's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sim/sim_platform.h"
#include "results/amount_text.h"
#include "results/settle_rows.h"
#include "results/settlement.h"

namespace mj::test {
namespace {

using namespace results;

// Writes v into the eight rows starting at first, one byte per row, lowest byte first. For 256
// this sets row first to 0, row first+1 to 1, and the other six to 0.
void setAmount(SettleRowsOfSeat& rows, int first, std::uint64_t v) {
    for (int k = 0; k < 8; ++k) rows[static_cast<std::size_t>(first + k)] = static_cast<int>((v >> (8 * k)) & 0xFF);
}

TEST(AmountText, WholeAmountsInPlainDigitsOthersWithFifteenDigits) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {-30, "-30"},
        {1e15, "1000000000000000"},
        {9223372036854775808.0, "9223372036854775808"},
        {0.1 + 0.2, "0.3"},
        {6.25, "6.25"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.00001, "0.00001"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(amountText(v), text) << v;
}

// Exact halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and keep their sign. Anything else
// goes to the nearest whole number, so 2.51 gives 3 and 6.25 gives 6.
TEST(AmountText, RoundingTakesHalvesToTheEvenNeighbour) {
    const std::vector<std::pair<double, double>> cases = {
        {2.5, 2}, {3.5, 4}, {6.25, 6}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.51, 3}, {-0.4, 0},
    };
    for (const auto& [v, r] : cases) EXPECT_EQ(roundHalfEven(v), r) << v;
}

TEST(SettleRows, AmountsAndTextsDecodeFromTheRows) {
    platform::sim::IconvCodec codec;
    SettleRowsOfSeat rows{};
    // The first amount reads 256 from its eight rows; the second, 3, is read back only once the
    // sign row is set.
    setAmount(rows, HandScoreBytes, 256);
    setAmount(rows, HandScore2Bytes, 3);
    EXPECT_EQ(firstAmount(rows), 256);
    // A sign row of 2 makes both amounts negative.
    rows[ScoreSign] = 2;
    EXPECT_EQ(firstAmount(rows), -256);
    EXPECT_EQ(secondAmount(rows), -3);  // the sign row turns both
    rows[ScoreSign] = 0;
    // The largest signed 64-bit value has no exact double, so it reads back as the nearest one, 2
    // to the 63.
    setAmount(rows, HandScoreBytes, 0x7FFFFFFFFFFFFFFFULL);
    EXPECT_EQ(firstAmount(rows), 9223372036854775808.0);

    // The level text is the bytes from LevelText up to the first zero, decoded by the codec; a
    // zero in the first row gives an empty text.
    const int level[] = {0xB8, 0xDF, 0xBC, 0xB6, 0};
    for (int k = 0; k < 5; ++k) rows[static_cast<std::size_t>(LevelText + k)] = level[k];
    EXPECT_EQ(levelText(rows, codec), "高级");
    rows[LevelText] = 0;
    EXPECT_EQ(levelText(rows, codec), "");

    // Values in the message are two bytes, high byte first, read as signed: 0xFF 0xFB is -5 and
    // 0x01 0x08 is 264.
    WireMessage m{};
    m[10] = 0xFF;  // value(1) = -5
    m[11] = 0xFB;
    m[14] = 0x01;  // value(3) = 264
    m[15] = 0x08;
    m[16] = 7;
    m[66] = 9;
    // The note field starts at byte 235. Its leading blanks are dropped, so only the two-byte
    // character decoded after them remains.
    m[235] = ' ';
    m[236] = ' ';
    m[237] = 0xB0;
    m[238] = 0xFC;
    SettleRowsOfSeat stored{};
    stored[60] = 42;
    // Only rows up to 52 come from the message, so row 60 keeps what it held.
    storeSettleRows(stored, m);
    EXPECT_EQ(stored[RoomBase], -5);
    EXPECT_EQ(stored[CoinMode], 264);
    EXPECT_EQ(stored[HuPattern], 7);
    EXPECT_EQ(stored[LastStoredRow], 9);
    EXPECT_EQ(stored[60], 42);  // rows past 52 are not the message's
    EXPECT_EQ(noteText(m, codec), "包");
    // Twenty A bytes fill the field up to byte 254, so the last character starts at 255 and is
    // still decoded whole.
    WireMessage lead{};
    for (std::size_t i = 235; i < 255; ++i) lead[i] = 'A';
    lead[255] = 0xB0;  // its partner is byte 256
    lead[256] = 0xFC;
    EXPECT_EQ(noteText(lead, codec), std::string(20, 'A') + "包");

    // Blanks before the zero that ends the note stay; blanks that fill the
    // field to its last byte go, as do leading ones.
    struct NoteCase {
        std::vector<std::uint8_t> bytes;  // from byte 235 on, then zeros
        bool fill;                        // blanks up to byte 255
        std::string text;
    };
    // Blanks inside a note that a zero ends are kept, and blanks running to the field's end are
    // trimmed. A note of only blanks, or of nothing at all, is empty.
    const NoteCase notes[] = {
        {{0xB0, 0xFC, ' ', ' '}, false, "包  "},
        {{' ', 0xB0, 0xFC, ' '}, true, "包"},
        {{' ', ' ', ' '}, false, ""},
        {{}, false, ""},
    };
    for (const NoteCase& k : notes) {
        WireMessage n{};
        // The blanks are laid down first and the note's bytes copied over them, so the blank run
        // continues after the note up to byte 255.
        if (k.fill) std::fill(n.begin() + 235, n.begin() + 256, ' ');
        std::copy(k.bytes.begin(), k.bytes.end(), n.begin() + 235);
        EXPECT_EQ(noteText(n, codec), k.text) << k.bytes.size();
    }
}

// A won hand: view 1 wins 100 gold from view 0.
Settlement wonHand() {
    // View 1 wins with pattern 1, a first amount of 100 and a second of 120. View 0 fed the win:
    // it holds the same amounts made negative by sign 2 and loses 100 gold. Every view uses coin
    // mode 1 and starts with 500 gold.
    Settlement s;
    s.juNum = 3;
    s.specialMode = SpecialMode::HongZhong;
    for (auto& rows : s.rows) rows[CoinMode] = 1;
    s.rows[1][HuPattern] = 1;
    setAmount(s.rows[1], HandScoreBytes, 100);
    setAmount(s.rows[1], HandScore2Bytes, 120);
    s.rows[0][DianPaoFlag] = 1;
    s.rows[0][ScoreSign] = 2;
    setAmount(s.rows[0], HandScoreBytes, 100);
    setAmount(s.rows[0], HandScore2Bytes, 120);
    s.handGold = {-100, 100, 0, 0};
    for (auto& p : s.player) p.gold = 500;
    return s;
}

// Keeps, in list order, the items that begin with prefix; rfind anchored at position 0 is a prefix
// test.
std::vector<std::string> itemsStartingWith(const std::vector<std::string>& list, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& item : list) {
        if (item.rfind(prefix, 0) == 0) out.push_back(item);
    }
    return out;
}

// Checks the winner's and the feeder's detail lists item by item, with a room base of 10, one
// consecutive wild, several fan flags and a note for the other seats.
TEST(Settlement, TheWinnersAndTheFeedersListsItemByItem) {
    Settlement s = wonHand();
    for (auto& rows : s.rows) rows[RoomBase] = 10;
    s.lianLaiCount = 1;
    s.rows[1][QiDuiCode] = 0x11;
    s.rows[1][SpecialGangCount] = 2;
    s.rows[1][YingHuFlag] = 1;
    s.rows[1][ZiMoFlag] = 1;
    s.rows[1][CoinCapFlag] = 1;
    s.otherSeatsNote = "备注";
    settle(s);
    const std::string sep = Separator;
    // Initial gold is the 500 held before booking. A consecutive-wild count of 1 shows ×2 and, in
    // a later test, 10 shows ×1024: two to the count. 总计 is the hand's gold and 总分 the second
    // amount, 120.
    const std::vector<std::string> winner{"   初始：500",
                                          " -------------------  ",
                                          "   房间底金： 10",
                                          "",
                                          "   连赖  ×2",
                                          "   七对：   ×1",
                                          "",
                                          "   碰碰胡：   ×2",
                                          "",
                                          "   屁胡：   ×1",
                                          "",
                                          "   红中杠： 2 番",
                                          "   硬胡： 1 番",
                                          " ",
                                          "   自摸    ",
                                          "",  // one row more than its own fan part: the longest part's separator row
                                          sep,
                                          "总计：100金币",
                                          sep,
                                          "总分: 120金币",
                                          "",
                                          "金币封顶",
                                          "备注",
                                          "最终分：100金币"};
    EXPECT_EQ(s.detail[1], winner);
    // The feeder's part before the first separator is padded with blank items to the same 16 rows
    // as the winner's, so both first separators fall on index 16. Its totals are the winner's made
    // negative.
    const std::vector<std::string> feeder{"   初始：500",
                                          " -------------------  ",
                                          "   房间底金： 10",
                                          "",
                                          "   连赖  ×2",
                                          " ",
                                          "   点炮    ",
                                          " ",
                                          " ",
                                          " ",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "",
                                          sep,
                                          "总计：-100金币",
                                          " ",
                                          " ",
                                          " ",
                                          " ",
                                          " ",
                                          sep,
                                          "总分: -120金币",
                                          "",
                                          "",
                                          "",
                                          "最终分：-100金币"};
    EXPECT_EQ(s.detail[0], feeder);
    // Cash is gold after booking: 500 - 100 = 400 for view 0 and 500 + 100 = 600 for view 1.
    EXPECT_EQ(s.cashText[0], "400金币");
    EXPECT_EQ(s.cashText[1], "600金币");
    EXPECT_EQ(s.sumScoreText[0], "-100金币");
}

TEST(Settlement, TotalsAreDividedByTheMultipliersInForceAndRounded) {
    struct Case {
        bool wealthOn;
        const char* wealth;
        bool diceOn;
        const char* dice;
        double gold;
        std::vector<std::string> totals;
    };
    // With wealth 2, the 50 gold shows as 25 and the 120 coins as 小计 60. With dice 4 as well the
    // divisor is 8: 50 gives 6.25, rounded to 6; 120 gives 15; and 20 gives 2.5, which rounds to
    // the even 2. A divided total uses an ASCII colon, an undivided one the full-width colon.
    const std::vector<Case> cases = {
        {false, "0", false, "1", 50, {"总计：50金币"}},
        {true, "2", false, "1", 50, {"总计:25金币", "小计:60金币", "财富加倍 ×2"}},
        {true, "2", true, "4", 50, {"总计:6金币", "小计:15金币", "骰子加倍 ×4", "财富加倍 ×2"}},
        {true, "2", true, "4", 20, {"总计:2金币", "小计:15金币", "骰子加倍 ×4", "财富加倍 ×2"}},  // 2.5 -> 2
        {false, "0", true, "0", 50, {"总计：50金币", "骰子加倍 ×0"}},  // the flag shows, 0 divides nothing
        {true, "x", false, "1", 50, {"总计：50金币", "财富加倍 ×x"}},  // no number: not in force
    };
    for (const auto& c : cases) {
        Settlement s = wonHand();
        s.handGold[1] = c.gold;
        s.wealthOn = c.wealthOn;
        s.wealthCaption = c.wealth;
        s.diceOn = c.diceOn;
        s.difenCaption = c.dice;
        settle(s);
        std::vector<std::string> got;
        // Lines are gathered by prefix in this fixed order, not in list order; each expected
        // vector follows this order.
        for (const char* p : {"总计", "小计", "骰子加倍", "财富加倍"}) {
            for (auto& item : itemsStartingWith(s.detail[1], p)) got.push_back(item);
        }
        EXPECT_EQ(got, c.totals) << c.wealth << " " << c.dice << " " << c.gold;
    }
}

// With every hand's gold at zero, no list divides its total or shows a 小计 or dice line, even
// though both multipliers are on and given numbers.
TEST(Settlement, AllAmountsZeroShowsNoDivisionAndNoMultiplierLines) {
    Settlement s = wonHand();
    s.handGold = {};
    s.wealthOn = true;
    s.wealthCaption = "2";
    s.diceOn = true;
    s.difenCaption = "4";
    settle(s);
    for (const auto& list : s.detail) {
        EXPECT_EQ(itemsStartingWith(list, "总计"), std::vector<std::string>{"总计：0金币"});
        EXPECT_TRUE(itemsStartingWith(list, "小计").empty());
        EXPECT_TRUE(itemsStartingWith(list, "骰子加倍").empty());
    }
}

TEST(Settlement, BooksGoldPointsCountsAndTotals) {
    // Booking from wonHand with poorer starts: view 0 holds only 40 gold and 40 points, and view 2
    // has 10 points.
    Settlement s = wonHand();
    s.player[0].gold = 40;
    s.player[0].score = 40;
    s.player[2].score = 10;
    s.handGold[3] = 3;  // score 0 with a positive gold result counts a win
    s.sumScore = {1, 2, 3, 4};
    settle(s);
    EXPECT_EQ(s.handScore[0], -100);
    EXPECT_EQ(s.handScore[1], 100);
    EXPECT_EQ(s.player[0].gold, 0);   // never below 0
    EXPECT_EQ(s.player[0].score, 1);  // points never below 1
    EXPECT_EQ(s.player[1].gold, 600);
    EXPECT_EQ(s.player[0].lossCount, 1);
    EXPECT_EQ(s.player[1].winCount, 1);
    EXPECT_EQ(s.player[2].lossCount, 1);
    EXPECT_EQ(s.player[3].winCount, 1);
    // Running totals add the hand score to views 0 and 1, 1 - 100 = -99 and 2 + 100 = 102, while
    // views 2 and 3 keep theirs.
    EXPECT_EQ(s.sumScore, (std::array<double, 4>{-99, 102, 3, 4}));
    EXPECT_EQ(s.winnerView, 1);
    // The hand number is padded with blanks to 12 characters, and the grade number to 9 before its
    // unit: -100 followed by five blanks.
    EXPECT_EQ(s.heroNum, "3           ");
    EXPECT_EQ(s.heroGrade[0], "-100     金币");
    EXPECT_EQ(s.final[1], std::vector<std::string>{"最终分：100金币"});
    // The winner's coin total is rounded; the feeder sees the 屁胡 form.
    EXPECT_EQ(itemsStartingWith(s.detail[1], "总分"), std::vector<std::string>{"总分: 120金币"});
    EXPECT_NE(std::find(s.detail[0].begin(), s.detail[0].end(), "   点炮    "), s.detail[0].end());
}

// Win and loss counts saturate at the largest int32. Full counts stay, one below the top reaches
// it, and the winner gets no loss.
TEST(Settlement, WinAndLossCountsStopAtTheirLargestValue) {
    constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
    Settlement s = wonHand();
    s.player[1].winCount = Largest;   // the winner
    s.player[0].lossCount = Largest;  // the feeder
    s.player[2].lossCount = Largest - 1;
    settle(s);
    EXPECT_EQ(s.player[1].winCount, Largest);
    EXPECT_EQ(s.player[0].lossCount, Largest);
    EXPECT_EQ(s.player[2].lossCount, Largest);
    EXPECT_EQ(s.player[1].lossCount, 0);
}

// Cap codes on the winner and feeder turn on their marks and lines. View 0's coin mode 0 switches
// its unit to 金条, whose 总分 line has a full-width colon and a blank, unlike the coin form.
TEST(Settlement, CapsMarksAndGoldBarUnits) {
    Settlement s = wonHand();
    s.rows[1][CapCode] = 0x12;  // 金顶 and the four-wild mark
    s.rows[0][CapCode] = 0x01;
    s.rows[0][BaoHuFlag] = 1;
    s.rows[2][CapCode] = 0x10;  // four-wild mark on a non-winner: not shown
    s.rows[0][CoinMode] = 0;
    settle(s);
    EXPECT_EQ(s.marks.goldCapMark[1], 1);
    EXPECT_EQ(s.marks.capMark[0], 1);
    const auto& w = s.detail[1];
    EXPECT_NE(std::find(w.begin(), w.end(), "金顶"), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), "4个宝胡牌：   ×2"), w.end());
    EXPECT_EQ(std::find(s.detail[2].begin(), s.detail[2].end(), "4个宝胡牌：   ×2"), s.detail[2].end());
    const auto& l = s.detail[0];
    EXPECT_NE(std::find(l.begin(), l.end(), "封顶"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "包胡"), l.end());
    EXPECT_EQ(itemsStartingWith(l, "总分"), std::vector<std::string>{"总分： -100金条"});
    EXPECT_EQ(s.final[0], std::vector<std::string>{"最终分：-100金条"});
}

// For both room bases, every view's first separator must fall on the same index as the winner's,
// even though the winner's fan part is made longer. A view with no separator would give its list
// size and fail the match.
TEST(Settlement, FirstSeparatorsLineUpAndTheWinnersNoteGoesWhereTheBaseSays) {
    for (int base : {8, 5}) {
        Settlement s = wonHand();
        s.rows[1][RoomBase] = base;
        s.rows[1][CoinCapFlag] = 1;
        s.rows[1][QiDuiCode] = 0x21;  // a longer detail part for the winner
        s.rows[1][MingGangCount] = 3;
        s.rows[1][AnGangCount] = 2;
        s.rows[1][BaoGangCount] = 2;
        s.otherSeatsNote = "包";
        settle(s);
        std::array<std::size_t, 4> firstSeparator{};
        for (std::size_t v = 0; v < 4; ++v) {
            const auto& list = s.detail[v];
            firstSeparator[v] = static_cast<std::size_t>(std::find(list.begin(), list.end(), Separator) - list.begin());
            EXPECT_GE(list.size(), 20u);
        }
        EXPECT_TRUE(std::all_of(firstSeparator.begin(), firstSeparator.end(), [&](std::size_t at) {
            return at == firstSeparator[1];
        })) << base;
        const auto notes = [&](std::size_t v) { return std::count(s.detail[v].begin(), s.detail[v].end(), "包"); };
        // A base of 8 sends the note to the other seats only; a base of 5 gives it to the winner
        // only, beside a single 金币封顶.
        if (base == 8) {
            EXPECT_EQ(notes(1), 0);
            EXPECT_EQ(notes(0), 1);
            EXPECT_EQ(notes(3), 1);
        } else {
            EXPECT_EQ(notes(1), 1);
            EXPECT_EQ(notes(0), 0);
            EXPECT_EQ(std::count(s.detail[1].begin(), s.detail[1].end(), "金币封顶"), 1);
        }
    }
}

// Room base and coin mode are printed as stored but decided by their low byte: 264 & 0xFF is 8,
// 257 gives 1 for coins, and 256 gives 0 for gold bars.
TEST(Settlement, TheHeaderRowsAreShownWholeAndTestedByTheirLowByte) {
    Settlement s = wonHand();
    s.rows[1][RoomBase] = 264;  // low byte 8: the note goes to the other seats
    s.rows[1][CoinMode] = 257;  // low byte 1: coins
    s.rows[0][CoinMode] = 256;  // low byte 0: gold bars
    s.otherSeatsNote = "包";
    settle(s);
    EXPECT_EQ(s.detail[1][2], "   房间底金： 264");
    EXPECT_EQ(std::count(s.detail[1].begin(), s.detail[1].end(), "包"), 0);
    EXPECT_EQ(std::count(s.detail[0].begin(), s.detail[0].end(), "包"), 1);
    EXPECT_EQ(s.final[1], std::vector<std::string>{"最终分：100金币"});
    EXPECT_EQ(s.final[0], std::vector<std::string>{"最终分：-100金条"});
    EXPECT_EQ(itemsStartingWith(s.detail[0], "总分"), std::vector<std::string>{"总分： -100金条"});
}

// View 1's first amount is set to 0 under a negative sign, and settle then finds no winner, so
// winnerView is -1. A wild count of 10 still shows as ×1024.
TEST(Settlement, NoWinnerAndLongConsecutiveWildsDoNotFail) {
    Settlement s = wonHand();
    setAmount(s.rows[1], HandScoreBytes, 0);
    s.rows[1][ScoreSign] = 2;
    s.lianLaiCount = 10;
    settle(s);
    EXPECT_EQ(s.winnerView, -1);
    EXPECT_NE(std::find(s.detail[2].begin(), s.detail[2].end(), "   连赖  ×1024"), s.detail[2].end());
    // Without a winner the feeder's 点炮 line has its fan.
    EXPECT_NE(std::find(s.detail[0].begin(), s.detail[0].end(), "   点炮    1番"), s.detail[0].end());
}

// Item texts are split at |; the last eight characters of each piece are its colour number and the
// rest is its line. The list ends with an empty item, the item lines and another empty item, and
// the detail colour ends as 65280, B's. The reward of 7 becomes the hand score and is then
// cleared, along with the item text.
TEST(Settlement, BoxLinesAddTheirColourAndReward) {
    Settlement s = wonHand();
    s.box.itemText[2] = "宝箱A00000255|宝箱B00065280";
    s.box.reward[2] = 7;
    // X's 16777216 lies beyond 0xFFFFFF and Y's digits are not decimal, so both show as bare text
    // and the colour stays 0.
    s.box.itemText[3] = "X16777216|Y0000abcd";  // out of range, not a number
    settle(s);
    const auto& l = s.detail[2];
    const std::vector<std::string> tail(l.end() - 4, l.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", "宝箱A", "宝箱B", ""}));
    EXPECT_EQ(s.detailColor[2], 65280u);
    EXPECT_EQ(s.handScore[2], 7);
    EXPECT_EQ(s.final[2], std::vector<std::string>{"最终分：7金币"});
    EXPECT_EQ(s.box.reward[2], 0);
    EXPECT_TRUE(s.box.itemText[2].empty());
    EXPECT_EQ(s.detailColor[3], 0u);
    EXPECT_EQ(std::vector<std::string>(s.detail[3].end() - 3, s.detail[3].end() - 1),
              (std::vector<std::string>{"X", "Y"}));
}

TEST(Settlement, ABoxRewardWithoutItemLinesIsNotCredited) {
    Settlement s = wonHand();
    s.box.reward[3] = 25;
    s.box.reward[2] = 9;
    s.box.itemText[2] = "宝箱";
    settle(s);
    // The reward of view 3 comes without item lines: it stays out of the books
    // and stays where the plug-in left it.
    EXPECT_EQ(s.handScore[3], 0);
    EXPECT_EQ(s.player[3].gold, 500);
    EXPECT_EQ(s.sumScore[3], 0);
    EXPECT_EQ(s.box.reward[3], 25) << "left untouched";
    EXPECT_EQ(s.final[3], std::vector<std::string>{"最终分：0金币"});
    // The grade of 0 is padded to 9 characters before the unit, like the -100 in the booking test.
    EXPECT_EQ(s.heroGrade[3], "0        金币");
    EXPECT_EQ(s.detail[3].back(), "最终分：0金币") << "no box lines, no empty items around them";
    EXPECT_EQ(s.detailColor[3], 0u) << "no item lines, no colour";
    // With its line, view 2's reward is credited once.
    EXPECT_EQ(s.handScore[2], 9);
    EXPECT_EQ(s.box.reward[2], 0);
    EXPECT_EQ(s.final[2], std::vector<std::string>{"最终分：9金币"});
}

}  // namespace
}  // namespace mj::test
