// box_phase.cpp: the treasure-box phase and its reward display.
#include "props/box_phase.h"

#include <algorithm>
#include <cmath>

#include "link/client.h"
#include "link/general.h"
#include "props/prop_requests.h"
#include "results/amount_text.h"
#include "results/results_install.h"
#include "shell/chat_windows.h"

namespace mj::props {

namespace {

using link::Client;

// Runs the treasure-box phase that ends a hand, with all its state in c.props. startBaoXiang lays
// out closed boxes in groups of five plus a counting prompt. boxCountdownTick counts that prompt
// down, and either its end or boxClicked calls playBaoXiang, which flies the picked boxes to the
// centre and hands timerProp to the reward display. Each rewardTick counts the amounts up, and the
// last one flies the opened boxes to their seats and runs the hand result. Flights pump events, so
// boxPhaseOn is checked after them: once it is false, the settlement has already happened and
// later steps stop.
constexpr char ChoosePrompt[] = "请选择一个宝箱打开";
constexpr char WaitOthersPrompt[] = "请等待其他玩家打开宝箱";
constexpr char WaitPrompt[] = "请等待玩家打开宝箱";
constexpr char Gold[] = "金币";
constexpr char LineBreak[] = "\r\n";
// Seconds the choice prompt starts from; boxCountdownTick counts TicksPerSecond of its calls as
// one second.
constexpr int PromptSeconds = 5;
constexpr int TicksPerSecond = 20;
constexpr int HistoryWidth = 44;
// Width of one unit from textWidthUnits, where a two-byte GBK character counts as two units.
constexpr double UnitWidth = 14;
constexpr double PromptHeight = 50;
constexpr int FlightSteps = 5;
constexpr long FlightStepMs = 37;
constexpr double FlightStepSeconds = FlightStepMs / 1000.0;
// The reward display never holds the settlement longer than this, its
// closing flights included.
constexpr long MaxRewardDisplayMs = 10000;
// Five steps of 37 ms make 185 ms, which leaves 9815 ms of the bound for the reward ticks.
constexpr long ClosingFlightsMs = FlightSteps * FlightStepMs;
constexpr ui::Color Red{255, 0, 0};
constexpr ui::Color Yellow{255, 255, 0};

// Box k of the table picture, or nullptr when it is not loaded; callers look it up again after
// anything that pumps events.
ui::Control* box(Client& c, int k) { return c.pic1->find("ImgProp", k); }

void hideBox(ui::Control& b) {
    b.setVisible(false);
    b.setEnabled(false);
}

// Rounds to the nearest whole number under the current rounding mode, which by default sends
// halves to even (2.5 gives 2).
long whole(double v) { return static_cast<long>(std::nearbyint(v)); }

// A seat takes part when either of its two box texts is non-empty: the first is its name line and
// the second its '|' item list.
bool takesPart(const platform::PropBoxInfo& info, int slot) {
    return !info[0][static_cast<std::size_t>(slot)].empty() || !info[1][static_cast<std::size_t>(slot)].empty();
}

// The settlement the phase ends in, once.
void settle(Client& c) {
    // Cleared first, so flights and ticks that check boxPhaseOn after pumping events stop instead
    // of settling a second time.
    c.props.boxPhaseOn = false;
    results::runHandResult(c);
    if (c.props.propGameDllState >= 1 && c.props.propDll) c.props.propDll->initShowNext(false);
}

void placeClosedBox(Client& c, int k, bool enabled) {
    ui::Control* b = box(c, k);
    // The throw lands in startBaoXiang's handler, which hides every box and settles the hand
    // without them.
    if (!b) throw std::runtime_error("treasure box " + std::to_string(k) + " is not loaded");
    const auto& l = c.props.layout;
    const auto& pos = l.boxPos[static_cast<std::size_t>(k)];
    b->move(static_cast<double>(pos[0]), static_cast<double>(pos[1]), static_cast<double>(l.boxSize[0]),
            static_cast<double>(l.boxSize[1]));
    b->setStretch(true);
    b->setPicture(l.closedPic);
    b->setVisible(true);
    b->setEnabled(enabled);
    b->bringToFront();
}

// Moves box k in five steps, pumping events between them; stops when the box
// is gone meanwhile (the plug-in shut down).
void moveBao(Client& c, long x1, long y1, long x2, long y2, int k) {
    // The steps are in single precision and measured from x1, so the fifth lands on the end point:
    // from 100 to 200, dx is 20 and the box goes to 120, 140, 160, 180 and 200.
    const auto dx = static_cast<float>(x2 - x1) / FlightSteps;
    const auto dy = static_cast<float>(y2 - y1) / FlightSteps;
    for (int i = 1; i <= FlightSteps; ++i) {
        // Looked up at each step because waitSeconds pumps events that may unload the box.
        ui::Control* b = box(c, k);
        if (!b) return;
        b->move(static_cast<double>(static_cast<float>(x1) + static_cast<float>(i) * dx),
                static_cast<double>(static_cast<float>(y1) + static_cast<float>(i) * dy));
        link::waitSeconds(c.p.clock, FlightStepSeconds);
    }
}

void openBaoXiang(Client& c, int k, bool toCentre, int slot) {
    ui::Control* b = box(c, k);
    // Nothing happens for a missing box or for a seat slot outside 0..3.
    if (!b || slot < 0 || slot > 3) return;
    const auto& l = c.props.layout;
    if (toCentre) {
        b->setEnabled(false);
        // The box's group of five: box 7 gives boxes 5 to 9, and the visible ones other than 7 are
        // hidden.
        const int group = k / 5 * 5;
        for (int other = group; other < group + 5; ++other) {
            ui::Control* o = box(c, other);
            if (o && other != k && o->visible()) hideBox(*o);
        }
        // The closed box flies so that its centre lands on openCentre: with x at 400 and a box
        // width of 60, its left edge goes to 370.
        moveBao(c, whole(b->left()), whole(b->top()), whole(l.openCentre[0] - l.boxSize[0] / 2.0),
                whole(l.openCentre[1] - l.boxSize[1] / 2.0), k);
        // It vanishes at the centre; rewardTick shows it again, opened.
        if (ui::Control* still = box(c, k)) still->setVisible(false);
        return;
    }
    // The opened picture is resized to openSize and centred on openCentre, then flies from there
    // to the seat's target.
    const long left = whole(l.openCentre[0] - l.openSize[0] / 2.0);
    const long top = whole(l.openCentre[1] - l.openSize[1] / 2.0);
    b->move(static_cast<double>(left), static_cast<double>(top), static_cast<double>(l.openSize[0]),
            static_cast<double>(l.openSize[1]));
    b->setStretch(true);
    b->setPicture(l.openPic);
    // It keeps its place in the stacking: under the reward label.
    b->setVisible(true);
    const auto& target = l.seatTarget[static_cast<std::size_t>(slot)];
    moveBao(c, left, top, target[0], target[1], k);
}

// Shows the prompt with the seconds left on a second line.
void setPrompt(Client& c, const std::string& prompt, int seconds) {
    propLabel(c).setCaption(prompt + LineBreak + std::to_string(seconds));
}

// Before the tick limit, each non-zero reward line shows its running amount, rounded, and then
// grows by its step. From the limit on, the exact amounts and every box item are shown and are
// also written to the chat history and the message strip.
void showRewards(Client& c, int tick) {
    auto& s = c.props;
    auto& lay = s.rewardLayout;
    const auto& reward = c.results.box.reward;
    std::string text;
    auto join = [&text](const std::string& line) {
        if (!text.empty()) text += LineBreak;
        text += line;
    };
    if (tick < s.rewardTickLimit) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (reward[k] == 0) continue;
            join(rewardLine(s.rewardNames[k], results::amountText(std::nearbyint(lay.shown[k])), lay.amountWidth));
            lay.shown[k] += lay.step[k];
        }
    } else {
        // Makes sure the chat windows exist; talkText1 may still be null, and toHistory then
        // writes nothing.
        shell::loadChatWindows(c);
        ui::ListBox* history = c.talkText1;
        auto toHistory = [&c, history](const std::string& line) {
            if (!history) return;
            link::addWrappedText(c.p.codec, *history, line, HistoryWidth);
            // Scrolls the history so that its newest line is the top index.
            if (history->listCount() > 0) history->setTopIndex(history->listCount() - 1);
        };
        for (std::size_t k = 0; k < 4; ++k) {
            if (reward[k] != 0) {
                const std::string line = rewardLine(s.rewardNames[k], results::amountText(reward[k]), lay.amountWidth);
                const bool first = text.empty();
                join(line);
                // The first reward line goes to the history whole; each later one loses its
                // trailing Gold text, cut off by that text's byte length.
                toHistory(first ? line : line.substr(0, line.size() - std::string(Gold).size()));
            }
            for (const auto& item : boxItems(s.boxInfo[1][k])) {
                join(item);
                toHistory(item);
            }
        }
        // The whole text, with every line joined, goes to the message strip as a single item.
        addToMessageStrip(c, text);
    }
    propLabel(c).setCaption(text);
    propLabel(c).bringToFront();
}

void setUpRewards(Client& c) {
    auto& s = c.props;
    // showRewards reads the names from rewardNames, which are copied here.
    for (std::size_t k = 0; k < 4; ++k) s.rewardNames[k] = s.boxInfo[0][k];
    // The sizes and the step layout depend on rewardTickLimit, which playBaoXiang sets before
    // calling here.
    const RewardLabel r = rewardLabel(c.p.codec, s.boxInfo, c.results.box.reward, s.rewardTickLimit);
    s.rewardLayout = r.layout;
    ui::Label& label = propLabel(c);
    label.setCaption("");
    double width = r.width;
    double height = r.height;
    // Centred horizontally on promptCentre, with its top at promptCentre's y.
    double left = static_cast<double>(s.layout.promptCentre[0]) - width / 2;
    double top = static_cast<double>(s.layout.promptCentre[1]);
    // Names, amounts and items come from the plug-in: however long they are,
    // the label stays on the table picture.
    const double tableWidth = c.pic1->width();
    const double tableHeight = c.pic1->height();
    // Skipped while the table has no size. Width and height are capped first, so each clamp's
    // upper bound is at least 0: a 300-wide label at left 650 on an 800-wide table moves to 500.
    if (tableWidth > 0 && tableHeight > 0) {
        width = std::min(width, tableWidth);
        height = std::min(height, tableHeight);
        left = std::clamp(left, 0.0, tableWidth - width);
        top = std::clamp(top, 0.0, tableHeight - height);
    }
    label.move(left, top, width, height);
    label.setAlignment(ui::Control::Align::Center);
    label.setForeColor(Yellow);
    label.setVisible(true);
    label.bringToFront();
}

}  // namespace

// Splits on every '|' and keeps empty pieces: "a||b" gives a, an empty item and b, and a trailing
// bar gives a trailing empty item. An empty text gives no items.
std::vector<std::string> boxItems(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = text.find('|', from);
        out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

std::string rewardLine(const std::string& name, const std::string& amount, int amountWidth) {
    // Padding counts UTF-8 characters, not bytes: a 3-character amount with width 6 gets 3 spaces,
    // and a longer amount gets none.
    const int have = static_cast<int>(link::utf8Chars(amount).size());
    return name + std::string(static_cast<std::size_t>(std::max(0, amountWidth - have)), ' ') + amount + Gold;
}

// Measures in text units. nameWidth is the widest name, each non-zero reward takes two lines and
// each item one, and the label is 50 high for up to two lines, else 30 per line: one gain and one
// item give 3 lines and a height of 90.
RewardLabel rewardLabel(const platform::TextCodec& codec, const platform::PropBoxInfo& boxInfo,
                        const platform::PropRewards& reward, int tickLimit) {
    RewardLabel out;
    auto& lay = out.layout;
    // At least one tick, so the division for the steps is never by zero.
    const int limit = std::max(1, tickLimit);
    for (const auto& name : boxInfo[0]) lay.nameWidth = std::max(lay.nameWidth, textWidthUnits(codec, name));
    int lines = 0;
    double top = 0;
    int itemWidth = 0;
    std::size_t lossWidth = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        // Only a reward above 0 counts up; a loss shows 0 until the last tick
        // gives its exact amount. A loss still takes its lines and its width,
        // or the label would cut its line off.
        if (reward[k] > 0) {
            // top keeps the biggest gain for the amount width; a gain's step is the gain divided
            // by the tick limit, so 1000 over 50 ticks gives 20 a tick.
            top = std::max(top, reward[k]);
            // Kept in single precision, as the amounts count up in it.
            lay.step[k] = static_cast<float>(reward[k] / limit);
            lines += 2;
        } else if (reward[k] < 0) {
            // A loss counts toward the width by the byte length of its amount text.
            lossWidth = std::max(lossWidth, results::amountText(reward[k]).size());
            lines += 2;
        }
        for (const auto& item : boxItems(boxInfo[1][k])) {
            itemWidth = std::max(itemWidth, textWidthUnits(codec, item));
            ++lines;
        }
    }
    out.height = lines <= 2 ? PromptHeight : lines * 30.0;
    // The wider of the biggest gain's text and the longest loss text, both measured in bytes.
    lay.amountWidth = static_cast<int>(std::max(results::amountText(top).size(), lossWidth));
    const int text = lay.amountWidth + lay.nameWidth;
    // Four units of margin are added to the wider of name-plus-amount and the widest item: 9 units
    // of text give (9 + 4) × 14 = 182.
    out.width = (text > itemWidth ? text + 4 : itemWidth + 4) * UnitWidth;
    return out;
}

platform::PropBoxTiming boundedRewardTiming(const platform::PropBoxTiming& asked) {
    // However long a tick the plug-in asks for, the ticks and the closing
    // flights fit the bound: one tick is never longer than the whole budget.
    constexpr long budget = MaxRewardDisplayMs - ClosingFlightsMs;
    // With a budget of 9815, asking for 500 ms and 40 ticks gives 500 and 19 (9500 ms plus 185 ms
    // of flights), and asking for 20000 ms gives 9815 and one tick.
    const long interval = std::clamp<long>(asked[0], 1, budget);
    const long ticks = std::clamp<long>(asked[1], 1, budget / interval);
    return {static_cast<int>(interval), static_cast<int>(ticks)};
}

int randomPick(PropsState& s) {
    // A 32-bit linear congruential generator; the pick needs no more.
    s.randomState = s.randomState * 1664525U + 1013904223U;
    const double u = static_cast<double>(s.randomState >> 8) / static_cast<double>(1U << 24);
    // A value of u × 4 up to 0.5 gives 0 and one from 3.5 gives 4, so boxes 0 and 4 come up about
    // half as often as 1 to 3.
    return static_cast<int>(std::nearbyint(u * 4));
}

void startBaoXiang(Client& c) {
    auto& s = c.props;
    // The phase is bounded by its own countdown and display from here.
    if (c.results.handOffGuard) c.results.handOffGuard->setEnabled(false);
    // Set before anything can fail, so the handler's settle clears it again.
    s.boxPhaseOn = true;
    try {
        propLabel(c).setCaption("");
        // -1 marks a seat with no box; slot 0 holds this player's own choice, and slots 1 to 3
        // hold the other seats' picks.
        s.baoChs.fill(-1);
        int j = 0;
        while (j < 4 && !takesPart(s.boxInfo, j)) ++j;
        // When no seat takes part, the hand settles at once and no prompt is shown.
        if (j == 4) return settle(c);
        std::string prompt;
        // When this seat takes part, it gets boxes 0 to 4, enabled for its click, and the other
        // seats get none.
        if (j == 0) {
            for (int k = 0; k < 5; ++k) placeClosedBox(c, k, true);
            prompt = ChoosePrompt;
        } else {
            int g = 0;
            for (int l = 1; l <= 3; ++l) {
                if (!takesPart(s.boxInfo, l)) continue;
                for (int k = 5 * g; k < 5 * g + 5; ++k) placeClosedBox(c, k, false);
                // Each other seat that takes part gets the next free group of five, disabled, and
                // a random pick in it: with seats 2 and 3, seat 3 gets boxes 5 to 9, and a pick of
                // 3 makes baoChs[3] equal 8.
                s.baoChs[static_cast<std::size_t>(l)] = 5 * g + randomPick(s);
                ++g;
            }
            prompt = WaitOthersPrompt;
        }
        ui::Label& label = propLabel(c);
        label.setAlignment(ui::Control::Align::Center);
        // Wide enough for the prompt's text units; the seconds go on a second line.
        const double w = textWidthUnits(c.p.codec, prompt) * UnitWidth;
        label.move(static_cast<double>(s.layout.promptCentre[0]) - w / 2, static_cast<double>(s.layout.promptCentre[1]),
                   w, PromptHeight);
        setPrompt(c, prompt, PromptSeconds);
        label.setForeColor(Red);
        label.setVisible(true);
        label.bringToFront();
        // Stops any timed plug-in label, so timerPropTick no longer hides this prompt.
        s.propLabelOn = false;
        s.boxPromptOn = true;
        s.boxPromptTicks = 0;
        s.boxPromptSec = PromptSeconds;
    } catch (const std::exception& e) {
        // Any std::exception during layout, such as a box that is not loaded, hides all boxes and
        // the label and settles the hand.
        c.log(std::string("treasure boxes could not be set up (") + e.what() + "); the hand is settled without them");
        for (int k = 0; k < platform::PropBoxCount; ++k) {
            if (ui::Control* b = box(c, k)) hideBox(*b);
        }
        if (s.lbProp) s.lbProp->setVisible(false);
        settle(c);
    }
}

// Called once per scheduler tick; every TicksPerSecond calls make one second.
void boxCountdownTick(Client& c) {
    auto& s = c.props;
    if (!s.boxPromptOn) return;
    if (++s.boxPromptTicks < TicksPerSecond) return;
    s.boxPromptTicks = 0;
    --s.boxPromptSec;
    // A click has already chosen a box, so the countdown just ends.
    if (s.boxChosen) {
        s.boxPromptOn = false;
        return;
    }
    // A seat with no gain and no items only watches: it waits, and with 2 seconds left, after
    // three have passed, the other seats' boxes open.
    if (!(c.results.box.reward[0] > 0) && s.boxInfo[1][0].empty()) {
        setPrompt(c, WaitPrompt, s.boxPromptSec);
        if (s.boxPromptSec <= 2) {
            s.boxPromptOn = false;
            playBaoXiang(c, -1);
        }
        return;
    }
    setPrompt(c, ChoosePrompt, s.boxPromptSec);
    // At 0, randomPick makes this seat's choice for it: a box from 0 to 4 in its own group.
    if (s.boxPromptSec < 1) {
        s.boxPromptOn = false;
        playBaoXiang(c, randomPick(s));
    }
}

void boxClicked(Client& c, int index) {
    auto& s = c.props;
    if (index < 0 || index >= platform::PropBoxCount) return;
    if (s.propGameDllState != PropStateBoxes) {
        // Outside the box state, every box but index 0 is unloaded and the click does nothing;
        // unload failures are ignored.
        for (int k = 1; k < platform::PropBoxCount; ++k) (void)c.pic1->unloadElement("ImgProp", k);
        return;
    }
    // Only a box still offered takes a click.
    ui::Control* b = box(c, index);
    if (s.boxChosen || !s.boxPhaseOn || !b || !b->visible() || !b->enabled()) return;
    // Set before playing, so the countdown stops at its next second and a second click is refused.
    s.boxChosen = true;
    playBaoXiang(c, index);
}

void playBaoXiang(Client& c, int choice) {
    auto& s = c.props;
    // A choice of -1 flies every other seat's pick to the centre, each hiding the rest of its
    // group; any other choice is recorded as this seat's own and flown.
    if (choice == -1) {
        for (int i = 1; i <= 3; ++i) {
            const int k = s.baoChs[static_cast<std::size_t>(i)];
            if (k != -1) openBaoXiang(c, k, true, 0);
        }
    } else {
        s.baoChs[0] = choice;
        openBaoXiang(c, choice, true, 0);
    }
    // The plug-in may have gone during the flights; then the phase is over.
    if (!s.boxPhaseOn) return;
    // Hides each picked box, whichever branch above ran.
    for (int k : s.baoChs) {
        if (k == -1) continue;
        if (ui::Control* b = box(c, k)) hideBox(*b);
    }
    if (s.propGameDllState == PropStateBoxes && s.propDll) s.propDll->showGif(1, true);
    // The plug-in's requested timing, bounded to fit the ten-second display.
    const auto timing = boundedRewardTiming(s.layout.rewardTiming);
    s.timerProp->setInterval(platform::Millis(timing[0]));
    s.rewardTicks = 0;
    // rewardShowing routes timerProp's ticks to rewardTick and keeps showPropMessage from taking
    // the timer.
    s.rewardShowing = true;
    s.propLabelOn = false;
    s.rewardTickLimit = timing[1];
    // Relies on rewardTickLimit being set just above.
    setUpRewards(c);
    s.timerProp->setEnabled(true);
}

// timerPropTick switches the timer off before calling this, so each counting tick switches it on
// again. With a limit of 19, ticks 1 to 18 count up and tick 19 shows the final text; with a limit
// of 1, the first tick is final.
void rewardTick(Client& c) {
    auto& s = c.props;
    ++s.rewardTicks;
    if (s.rewardTicks < s.rewardTickLimit) {
        showRewards(c, s.rewardTicks);
        s.timerProp->setEnabled(true);
        return;
    }
    s.rewardShowing = false;
    s.rewardTicks = 0;
    showRewards(c, s.rewardTickLimit);
    if (s.propGameDllState > 0 && s.propDll) s.propDll->showGif(1, false);
    // The opened boxes fly from the centre to their seats: the other seats' picks go to slots 1 to
    // 3, or this seat's own choice goes to slot 0.
    if (s.baoChs[0] == -1) {
        for (int i = 1; i <= 3; ++i) {
            const int k = s.baoChs[static_cast<std::size_t>(i)];
            if (k != -1) openBaoXiang(c, k, false, i);
        }
    } else {
        openBaoXiang(c, s.baoChs[0], false, 0);
    }
    // The plug-in went away during the flights, and the hand is already settled.
    if (!s.boxPhaseOn) return;
    s.boxPhaseOn = false;
    results::runHandResult(c);
    if (s.propGameDllState > 0 && s.propDll) {
        s.propDll->initShowNext(false);
        // The reward label stays up for one more second after the next hand is prepared, then is
        // hidden.
        link::sleepSeconds(c.p.clock, 1);
        propLabel(c).setVisible(false);
    }
}

}  // namespace mj::props
