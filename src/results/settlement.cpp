// settlement.cpp: the settlement board's lists and the booking of a won hand.
#include "results/settlement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "link/general.h"
#include "results/amount_text.h"
#include "results/fan_lines.h"
#include "results/settle_rows.h"

namespace mj::results {

namespace {

constexpr int MinFanPart = 10;       // the detail part is padded to this many items
constexpr int PaddedTotalPart = 17;  // a list shorter than 20 is padded to 17
constexpr int LongList = 20;
constexpr std::uint32_t MaxColor = 0xFFFFFF;
constexpr int BoxColorDigits = 8;
constexpr int WinnerNoteBase = 8;

std::size_t at(int s) { return static_cast<std::size_t>(s); }
int low(int v) { return v & 0xFF; }

void padTo(std::vector<std::string>& list, int count) {
    while (static_cast<int>(list.size()) < count) list.emplace_back(" ");
}

}  // namespace

std::uint32_t addBoxLines(std::vector<std::string>& list, const std::string& boxText, std::uint32_t color) {
    std::size_t from = 0;
    while (from <= boxText.size()) {
        std::size_t bar = boxText.find('|', from);
        if (bar == std::string::npos) bar = boxText.size();
        std::string line = boxText.substr(from, bar - from);
        const auto chars = link::utf8Chars(line);
        const std::size_t tail = std::min<std::size_t>(chars.size(), BoxColorDigits);
        std::string digits;
        for (std::size_t k = chars.size() - tail; k < chars.size(); ++k) digits += chars[k];
        long long v = -1;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // A colour that does not read as a whole number is ignored; the line stays.
        if (r.ec == std::errc() && r.ptr == digits.data() + digits.size() && v >= 0 && v <= MaxColor) {
            color = static_cast<std::uint32_t>(v);
        }
        if (chars.size() >= BoxColorDigits) line.resize(line.size() - digits.size());
        list.push_back(line);
        from = bar + 1;
    }
    return color;
}

namespace {

// The hand's scores into the totals and the records' levels; the winner is
// the last view with a positive score unless the table named one.
void takeHandScores(Settlement& s) {
    for (int v = 0; v < 4; ++v) {
        s.handScore[at(v)] = firstAmount(s.rows[at(v)]);
        s.handScore2[at(v)] = secondAmount(s.rows[at(v)]);
        s.sumScore[at(v)] += s.handScore[at(v)];
        s.player[at(v)].levelName = s.levelText[at(v)];
    }
    s.heroNum = link::padRight(std::to_string(s.juNum), 12);
    if (s.winnerView < 0) {
        for (int v = 0; v < 4; ++v) {
            if (s.handScore[at(v)] > 0) s.winnerView = v;
        }
    }
}

// The wealth and dice multipliers the totals are divided by. A caption that
// does not start with a number counts as 0, not in force.
struct Multipliers {
    long long wealth = 0;
    long long dice = 0;
    bool wealthIn = false;
    bool diceIn = false;
    bool divided = false;

    Multipliers(const Settlement& s, bool allAmountsZero)
        : wealth(leadingWholeNumber(s.wealthCaption)),
          dice(leadingWholeNumber(s.difenCaption)),
          wealthIn(s.wealthOn && wealth != 0),
          diceIn(s.diceOn && dice != 0),
          divided(!allAmountsZero && (wealthIn || diceIn)) {}

    [[nodiscard]] double divide(double amount) const {
        if (wealthIn) amount /= static_cast<double>(wealth);
        if (diceIn) amount /= static_cast<double>(dice);
        return roundHalfEven(amount);
    }
};

// The start of a view's list: the starting gold, the room's base and the
// fan lines; books the hand into the view's record. Returns the length of
// this part, where the separators are aligned later.
int writeFanPart(Settlement& s, int v, int winnerPattern) {
    const auto& rows = s.rows[at(v)];
    auto& list = s.detail[at(v)];
    auto& p = s.player[at(v)];
    const double score = s.handScore[at(v)];
    const double gold = s.handGold[at(v)];
    list.clear();
    list.push_back("   初始：" + amountText(p.gold));
    list.emplace_back(" -------------------  ");
    list.push_back("   房间底金： " + std::to_string(rows[RoomBase]));
    list.emplace_back();
    // 2 to the power of the count, in full even past the byte's range.
    if (s.lianLaiCount > 0) list.push_back("   连赖  ×" + amountText(std::ldexp(1.0, s.lianLaiCount)));
    const auto fans = fanLines(rows, s.specialMode, winnerPattern);
    list.insert(list.end(), fans.begin(), fans.end());
    p.gold = std::max(0.0, p.gold + score);
    // The counts come from the server; one at its largest value stays there
    // instead of turning negative on the player card.
    auto countOne = [](std::int32_t& n) {
        if (n < std::numeric_limits<std::int32_t>::max()) ++n;
    };
    if (score > 0 || (score == 0 && gold > 0)) {
        countOne(p.winCount);
    } else {
        countOne(p.lossCount);
    }
    p.score += score;
    if (p.score < 0) p.score = 1;
    padTo(list, MinFanPart);
    list.emplace_back(Separator);
    return static_cast<int>(list.size());
}

// A view's marks as its rows give them: the cap or the gold cap (one clears
// the other), 包胡 and four 宝; the totals part shows them.
void takeMarks(Settlement& s, int v) {
    const auto& rows = s.rows[at(v)];
    if (low(rows[BaoHuFlag]) != 0) s.marks.baoHuMark[at(v)] = 1;
    const int cap = low(rows[CapCode]);
    if ((cap & 0x0F) == 1) {
        s.marks.capMark[at(v)] = 1;
        s.marks.goldCapMark[at(v)] = 0;
    } else if ((cap & 0x0F) == 2) {
        s.marks.goldCapMark[at(v)] = 1;
        s.marks.capMark[at(v)] = 0;
    }
    if ((cap >> 4) != 0) s.marks.fourBaoMark[at(v)] = 1;
}

// The totals of a view's list: the hand's gold, the marks, the multipliers
// and the total in the room's unit.
void writeTotalPart(Settlement& s, int v, int winner, const Multipliers& by, bool allAmountsZero) {
    const auto& rows = s.rows[at(v)];
    auto& list = s.detail[at(v)];
    const double gold = s.handGold[at(v)];
    if (by.divided) {
        list.push_back("总计:" + amountText(by.divide(gold)) + "金币");
    } else {
        list.push_back("总计：" + amountText(gold) + "金币");
    }
    if (s.marks.goldCapMark[at(v)] == 1) {
        list.emplace_back("金顶");
        list.emplace_back();
    } else if (s.marks.capMark[at(v)] == 1) {
        list.emplace_back("封顶");
        list.emplace_back();
    }
    if (s.marks.baoHuMark[at(v)] == 1) list.emplace_back("包胡");
    if (v == winner && s.marks.fourBaoMark[at(v)] == 1) list.emplace_back("4个宝胡牌：   ×2");
    if (static_cast<int>(list.size()) < LongList) padTo(list, PaddedTotalPart);
    list.emplace_back(Separator);
    if (by.divided) list.push_back("小计:" + amountText(by.divide(s.handScore2[at(v)])) + "金币");
    if (s.diceOn && !allAmountsZero) list.push_back("骰子加倍 ×" + s.difenCaption);
    if (s.wealthOn && !allAmountsZero) list.push_back("财富加倍 ×" + s.wealthCaption);
    if (low(rows[CoinMode]) == 1) {
        const double total = v == winner ? roundHalfEven(s.handScore2[at(v)]) : s.handScore2[at(v)];
        list.push_back("总分: " + amountText(total) + "金币");
    } else {
        list.push_back("总分： " + amountText(gold) + "金条");
    }
    list.emplace_back();
}

// The note after the totals: in a room of the note's base it goes to the
// other views' lists; otherwise the winner's list takes it, after a coin-cap
// line when there is one, and every other list a blank line for each.
void addWinnerNote(Settlement& s, int winner) {
    const auto& winnerRows = s.rows[at(winner)];
    if (low(winnerRows[RoomBase]) == WinnerNoteBase) {
        for (int v = 0; v < 4; ++v) {
            if (v != winner) s.detail[at(v)].push_back(s.otherSeatsNote);
        }
    } else {
        auto eachList = [&](const std::string& winnersLine) {
            for (int v = 0; v < 4; ++v) s.detail[at(v)].push_back(v == winner ? winnersLine : std::string());
        };
        if (winnerRows[CoinCapFlag] == 1) eachList("金币封顶");
        eachList(s.otherSeatsNote);
    }
}

// The final score of a view with the treasure box's lines and reward, the
// board's texts, and the blank rows that align its first separator.
void finishList(Settlement& s, int v, int mark, int longest) {
    auto& list = s.detail[at(v)];
    auto& p = s.player[at(v)];
    const std::string unit = low(s.rows[at(v)][CoinMode]) == 1 ? "金币" : "金条";
    list.push_back("最终分：" + amountText(s.handScore[at(v)]) + unit);
    s.detailColor[at(v)] = 0;
    // The plug-in puts a reward on the board by giving its item lines; a
    // reward without them is left where it is, and the next hand's end or
    // display clear drops it.
    if (!s.box.itemText[at(v)].empty()) {
        list.emplace_back();
        s.detailColor[at(v)] = addBoxLines(list, s.box.itemText[at(v)], s.detailColor[at(v)]);
        list.emplace_back();
        const double reward = s.box.reward[at(v)];
        s.handScore[at(v)] += reward;
        p.gold += reward;
        s.sumScore[at(v)] += reward;
        s.box.reward[at(v)] = 0;
        s.box.itemText[at(v)].clear();
    }
    s.cashText[at(v)] = amountText(p.gold) + unit;
    s.final[at(v)] = {"最终分：" + amountText(s.handScore[at(v)]) + unit};
    s.heroGrade[at(v)] = link::padRight(amountText(s.handScore[at(v)]), 9) + unit;
    s.sumScoreText[at(v)] = amountText(s.sumScore[at(v)]) + unit;
    // Every list's first separator ends in the same row, one below the
    // longest detail part.
    list.insert(list.begin() + (mark - 1), static_cast<std::size_t>(longest - mark + 1), std::string());
}

}  // namespace

void settle(Settlement& s) {
    const bool allAmountsZero = std::all_of(s.handGold.begin(), s.handGold.end(), [](double g) { return g == 0; });
    takeHandScores(s);
    // Without a winner (no positive score and none from the table) the
    // winner-only lines and the note are left out.
    const int winner = s.winnerView >= 0 && s.winnerView < 4 ? s.winnerView : -1;
    const int winnerPattern = winner >= 0 ? low(s.rows[at(winner)][HuPattern]) : 0;
    const Multipliers by(s, allAmountsZero);

    std::array<int, 4> mark{};
    for (int v = 0; v < 4; ++v) {
        mark[at(v)] = writeFanPart(s, v, winnerPattern);
        takeMarks(s, v);
        writeTotalPart(s, v, winner, by, allAmountsZero);
    }
    if (winner >= 0) addWinnerNote(s, winner);

    const int longest = *std::max_element(mark.begin(), mark.end());
    for (int v = 0; v < 4; ++v) finishList(s, v, mark[at(v)], longest);
}

}  // namespace mj::results
