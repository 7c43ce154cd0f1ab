// fan_lines_test.cpp: the fan lines chosen from a seat's rows, as tables of
// rows and the exact items they give.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

#include "results/fan_lines.h"

namespace mj::test {
namespace {

using results::fanLines;
using results::huPatternLines;
using results::SettleRowsOfSeat;
using Lines = std::vector<std::string>;

// Every row starts at zero and only the listed rows are set; for example, {{HuPattern, 3}} sets
// that one row to 3.
SettleRowsOfSeat rowsWith(std::initializer_list<std::pair<int, int>> set) {
    SettleRowsOfSeat rows{};
    for (auto [row, value] : set) rows[static_cast<std::size_t>(row)] = value;
    return rows;
}

// All 256 byte values are tried as the pattern code. A code in the table gives its lines from
// huPatternLines, and fanLines adds one empty item after them. Any other code, 49 included, gives
// nothing from either.
TEST(FanLines, EveryHandPatternCodeHasItsExactLines) {
    // The whole table, typed from the players' boards, not from the code.
    const Lines gangKai{"   杠开：   ×2"};
    const Lines qiangGang{"   抢杠"};
    // The spacing around the colon differs between groups: codes below 51 use "： ×" and codes from
    // 51 up use "：×". The items are compared exactly, so the spacing matters.
    const std::map<int, Lines> table = {
        {1, {"   屁胡：   ×1"}},
        {2, {"   碰碰胡： ×2"}},
        {3, {"   清一色： ×2"}},
        {4, {"   风一色： ×2"}},
        {5, {"   将一色： ×2"}},
        {6, {"   清一色： ×2", "   碰碰胡： ×2"}},
        {7, {"   风一色： ×2", "   碰碰胡： ×2"}},
        {9, {"   将一色： ×2", "   碰碰胡： ×2"}},
        {16, gangKai},
        {17, gangKai},
        {18, {"   杠开：   ×2", "   碰碰胡： ×2"}},
        {19, {"   杠开：   ×2", "   清一色： ×2"}},
        {20, {"   杠开：   ×2", "   风一色： ×2"}},
        {21, {"   杠开：   ×2", "   将一色： ×2"}},
        {22, {"   杠开：   ×2", "   清一色： ×2", "   碰碰胡： ×2"}},
        {23, {"   杠开：   ×2", "   风一色： ×2", "   碰碰胡： ×2"}},
        {25, {"   杠开：   ×2", "   将一色： ×2", "   碰碰胡： ×2"}},
        {48, {"   全求人： ×1"}},
        // No 49: it shows nothing, while 17 and 65 show their group's line.
        {50, {"   全求人： ×1", "   碰碰胡： ×2"}},
        {51, {"   清一色：×2", "   全求人：×1"}},  // 清一色 first, unlike 52..57
        {52, {"   全求人：×1", "   风一色：×2"}},
        {53, {"   全求人：×1", "   将一色：×2"}},
        {54, {"   全求人：×1", "   清一色：×2", "   碰碰胡：×2"}},
        {55, {"   全求人：×1", "   风一色：×2", "   碰碰胡：×2"}},
        {57, {"   全求人：×1", "   碰碰胡：×2", "   将一色：×2"}},
        {64, qiangGang},
        {65, qiangGang},
        {66, {"   抢杠", "   碰碰胡：×2"}},
        {67, {"   抢杠", "   清一色：×2"}},
        {68, {"   抢杠", "   风一色：×2"}},
        {69, {"   抢杠", "   将一色：×2"}},
        {70, {"   抢杠清一色碰碰胡：×2"}},
        {71, {"   抢杠风一色碰碰胡：×2"}},
        {73, {"   抢杠将一色碰碰胡：×2"}},
    };
    // Checking the size catches a table entry lost while editing, which the byte loop alone would
    // read as a code that gives nothing.
    ASSERT_EQ(table.size(), 34u);
    // Every byte value: a code in the table gives its lines and one empty
    // item after them, any other code nothing at all.
    for (int code = 0; code <= 255; ++code) {
        const auto it = table.find(code);
        const Lines expected = it == table.end() ? Lines{} : it->second;
        EXPECT_EQ(huPatternLines(code), expected) << "code " << code;
        Lines items = expected;
        if (!items.empty()) items.emplace_back();
        EXPECT_EQ(fanLines(rowsWith({{results::HuPattern, code}}), SpecialMode::HongZhong, 0), items)
            << "code " << code;
    }
}

struct Case {
    const char* what;
    SettleRowsOfSeat rows;
    SpecialMode specialMode;
    int winnerPattern;
    Lines expected;
};

// Groups come in a fixed order: the pattern, then the kongs with their full counts, then 硬胡 or 开口,
// then 点炮 and 自摸.
TEST(FanLines, RowsGiveTheirGroupsInOrder) {
    using namespace results;
    // For QiDuiCode, the high nibble 2 gives 豪华七对 and the high nibble 6 gives no line. The low
    // nibble 1 adds 碰碰胡. The special kong is 痞子杠 in the Pizi room, 红中杠 in the HongZhong room, and
    // nothing in neither.
    const std::vector<Case> cases = {
        {"a plain loser gets nothing", rowsWith({}), SpecialMode::HongZhong, 1, {}},
        {"豪华七对 with 碰碰胡",
         rowsWith({{QiDuiCode, 0x21}}),
         SpecialMode::HongZhong,
         0,
         {"   豪华七对： ×2", "", "   碰碰胡：   ×2", ""}},
        {"high nibble 6 has no line",
         rowsWith({{QiDuiCode, 0x61}}),
         SpecialMode::HongZhong,
         0,
         {"   碰碰胡：   ×2", ""}},
        {"pattern then kongs, count in full",
         rowsWith({{HuPattern, 3}, {SpecialGangCount, 2}, {BaoGangCount, 12}, {MingGangCount, 1}, {AnGangCount, 1}}),
         SpecialMode::Pizi,
         0,
         {"   清一色： ×2", "", "   痞子杠： 2 番", "   宝杠： 12 番", "   明杠： 1 番", "   暗杠： 1 番"}},
        {"红中杠 in the 红中 room", rowsWith({{SpecialGangCount, 1}}), SpecialMode::HongZhong, 0, {"   红中杠： 1 番"}},
        {"special kongs in neither room show nothing", rowsWith({{SpecialGangCount, 4}}), SpecialMode::None, 0, {}},
        {"硬胡 needs a pattern",
         rowsWith({{YingHuFlag, 1}, {HuPattern, 1}}),
         SpecialMode::HongZhong,
         0,
         {"   屁胡：   ×1", "", "   硬胡： 1 番"}},
        {"硬胡 without a pattern gives 开口 when flagged",
         rowsWith({{YingHuFlag, 1}, {KaiKouFlag, 1}}),
         SpecialMode::HongZhong,
         0,
         {"   开口:  1 番"}},
        {"点炮 to a 屁胡 winner", rowsWith({{DianPaoFlag, 1}}), SpecialMode::HongZhong, 1, {" ", "   点炮    "}},
        {"点炮 to any other pattern, or no winner",
         rowsWith({{DianPaoFlag, 1}}),
         SpecialMode::HongZhong,
         0,
         {" ", "   点炮    1番"}},
        {"点炮 before 自摸; 自摸 reads the own pattern",
         rowsWith({{DianPaoFlag, 1}, {ZiMoFlag, 1}}),
         SpecialMode::HongZhong,
         1,
         {" ", "   点炮    ", " ", "   自摸    1番"}},
        {"自摸 on the own 屁胡",
         rowsWith({{ZiMoFlag, 1}, {HuPattern, 1}}),
         SpecialMode::HongZhong,
         0,
         {"   屁胡：   ×1", "", " ", "   自摸    "}},
    };
    // For 点炮, the winner pattern decides the count: 1 (屁胡) omits "1番" and anything else shows it.
    // 自摸 reads the seat's own pattern in the same way.
    for (const auto& c : cases) EXPECT_EQ(fanLines(c.rows, c.specialMode, c.winnerPattern), c.expected) << c.what;
}

}  // namespace
}  // namespace mj::test
