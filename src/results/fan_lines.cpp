// fan_lines.cpp: the fixed texts of the fan lines. Their spacing and order
// differ between the groups of codes; they are kept exactly as players know them.
#include "results/fan_lines.h"

#include <map>

namespace mj::results {

namespace {

// Several codes in patternTable share each of these texts, so changing one text changes every code
// that uses it.
const char* const PiHu = "   屁胡：   ×1";
const char* const PengPeng = "   碰碰胡： ×2";
const char* const QingYiSe = "   清一色： ×2";
const char* const FengYiSe = "   风一色： ×2";
const char* const JiangYiSe = "   将一色： ×2";
const char* const GangKai = "   杠开：   ×2";
const char* const QuanQiuRen = "   全求人： ×1";
// From code 51 on there are no blanks between the colon and the multiplier.
const char* const QingYiSeTight = "   清一色：×2";
const char* const FengYiSeTight = "   风一色：×2";
const char* const JiangYiSeTight = "   将一色：×2";
const char* const PengPengTight = "   碰碰胡：×2";
const char* const QuanQiuRenTight = "   全求人：×1";
const char* const QiangGang = "   抢杠";

// The table is built once, on first call, as a function-local static. Codes not listed, such as 8,
// 24, 49, 56 and 72, give no lines. Codes 70, 71 and 73 use single combined texts.
const std::map<int, std::vector<std::string>>& patternTable() {
    static const std::map<int, std::vector<std::string>> table{
        {1, {PiHu}},
        {2, {PengPeng}},
        {3, {QingYiSe}},
        {4, {FengYiSe}},
        {5, {JiangYiSe}},
        {6, {QingYiSe, PengPeng}},
        {7, {FengYiSe, PengPeng}},
        {9, {JiangYiSe, PengPeng}},
        {16, {GangKai}},
        {17, {GangKai}},
        {18, {GangKai, PengPeng}},
        {19, {GangKai, QingYiSe}},
        {20, {GangKai, FengYiSe}},
        {21, {GangKai, JiangYiSe}},
        {22, {GangKai, QingYiSe, PengPeng}},
        {23, {GangKai, FengYiSe, PengPeng}},
        {25, {GangKai, JiangYiSe, PengPeng}},
        {48, {QuanQiuRen}},
        // 49 has no line of its own, unlike 17 and 65 beside their groups.
        {50, {QuanQiuRen, PengPeng}},
        {51, {QingYiSeTight, QuanQiuRenTight}},
        {52, {QuanQiuRenTight, FengYiSeTight}},
        {53, {QuanQiuRenTight, JiangYiSeTight}},
        {54, {QuanQiuRenTight, QingYiSeTight, PengPengTight}},
        {55, {QuanQiuRenTight, FengYiSeTight, PengPengTight}},
        {57, {QuanQiuRenTight, PengPengTight, JiangYiSeTight}},
        {64, {QiangGang}},
        {65, {QiangGang}},
        {66, {QiangGang, PengPengTight}},
        {67, {QiangGang, QingYiSeTight}},
        {68, {QiangGang, FengYiSeTight}},
        {69, {QiangGang, JiangYiSeTight}},
        {70, {"   抢杠清一色碰碰胡：×2"}},
        {71, {"   抢杠风一色碰碰胡：×2"}},
        {73, {"   抢杠将一色碰碰胡：×2"}},
    };
    return table;
}

// The high nibble of the seven-pairs row picks the line. Values 1 to 5 give a text; 0 or anything
// above 5 gives nullptr, and no line is added.
const char* sevenPairsLine(int highNibble) {
    switch (highNibble) {
    case 1:
        return "   七对：   ×1";
    case 2:
        return "   豪华七对： ×2";
    case 3:
        return "   超豪华七对：×4";
    case 4:
        return "   超超豪华七对：×8";
    case 5:
        return "   门前清： ×1";
    default:
        return nullptr;
    }
}

// Only the low byte of a row counts. For example, a row value of 0x1A3 reads as 0xA3 (163).
int row(const SettleRowsOfSeat& rows, int r) { return rows[static_cast<std::size_t>(r)] & 0xFF; }

}  // namespace

// An unknown code returns a reference to one shared static empty vector. The result stays valid
// after the call, and callers test empty().
const std::vector<std::string>& huPatternLines(int code) {
    static const std::vector<std::string> none;
    const auto& table = patternTable();
    const auto it = table.find(code);
    return it == table.end() ? none : it->second;
}

std::vector<std::string> fanLines(const SettleRowsOfSeat& rows, SpecialMode specialMode, int winnerPattern) {
    std::vector<std::string> out;
    // The seven-pairs row holds two fields: the high nibble is the grade, and a low nibble of 1
    // adds the 碰碰胡 line. For example, 0x21 gives the 豪华七对 line and then 碰碰胡.
    const int qiDui = row(rows, QiDuiCode);
    const int pattern = row(rows, HuPattern);
    if (const char* line = sevenPairsLine(qiDui >> 4)) {
        out.emplace_back(line);
        out.emplace_back();
    }
    if ((qiDui & 0x0F) == 1) {
        out.emplace_back("   碰碰胡：   ×2");
        out.emplace_back();
    }
    // Each group of lines is followed by an empty item that separates it from the next.
    if (const auto& lines = huPatternLines(pattern); !lines.empty()) {
        out.insert(out.end(), lines.begin(), lines.end());
        out.emplace_back();
    }
    // A count of zero or less adds nothing. A count of 2 gives the label followed by "2 番".
    auto countLine = [&](const char* label, int count) {
        if (count > 0) out.push_back(std::string(label) + std::to_string(count) + " 番");
    };
    // Both special modes read the same row and differ only in the label.
    if (specialMode == SpecialMode::HongZhong) countLine("   红中杠： ", row(rows, SpecialGangCount));
    if (specialMode == SpecialMode::Pizi) countLine("   痞子杠： ", row(rows, SpecialGangCount));
    countLine("   宝杠： ", row(rows, BaoGangCount));
    countLine("   明杠： ", row(rows, MingGangCount));
    countLine("   暗杠： ", row(rows, AnGangCount));
    // 硬胡 and 开口 exclude each other. 硬胡 needs a nonzero pattern or seven-pairs row; 开口 needs both
    // to be zero.
    if (row(rows, YingHuFlag) > 0 && (pattern != 0 || qiDui != 0)) out.emplace_back("   硬胡： 1 番");
    if (row(rows, KaiKouFlag) > 0 && pattern == 0 && qiDui == 0) out.emplace_back("   开口:  1 番");
    if (row(rows, DianPaoFlag) > 0) {
        out.emplace_back(" ");
        // When the low byte of the winner's pattern is 1, the 点炮 line carries no fan count.
        out.emplace_back((winnerPattern & 0xFF) == 1 ? "   点炮    " : "   点炮    1番");
    }
    if (row(rows, ZiMoFlag) > 0) {
        out.emplace_back(" ");
        // Likewise, 自摸 drops its count when this seat's own pattern is 1. Each of these two lines
        // is preceded by a one-space item.
        out.emplace_back(pattern == 1 ? "   自摸    " : "   自摸    1番");
    }
    return out;
}

}  // namespace mj::results
