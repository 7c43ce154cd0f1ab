// box_phase_test.cpp: the treasure-box phase from the hand's end to the
// settlement: the boxes, the choice, the reward display, the credit, and a
// hand settled exactly once however the plug-in behaves.
#include <algorithm>
#include <limits>

#include "link/subsystems.h"
#include "props/box_phase.h"
#include "props/prop_requests.h"
#include "props/props_fixture.h"
#include "results/hand_history.h"

namespace mj::test {
namespace {

using platform::Millis;

// When the reward lines are widest, the width is (amountWidth + nameWidth + 4) * 14. With two
// rewards, 乙乙 gives nameWidth 4 (two per character here) and 1500 gives amountWidth 4, so 12 * 14
// = 168.
TEST(RewardLabel, SizeFollowsNamesAmountsAndItems) {
    platform::sim::SimPlatform sim;
    struct Case {
        const char* what;
        platform::PropBoxInfo info;
        platform::PropRewards reward;
        double width, height;
        int amountWidth, nameWidth;
    };
    const std::vector<Case> cases{
        {"two rewards", {{{"甲", "乙乙", "", ""}, {"", "", "", ""}}}, {1500, 80, 0, 0}, 168, 120, 4, 4},
        {"two rewards, three items",
         {{{"甲", "乙乙", "", ""}, {"a|b", "c", "", ""}}},
         {1500, 80, 0, 0},
         168,
         210,
         4,
         4},
        {"one reward", {{{"", "", "丙", ""}, {"", "", "", ""}}}, {0, 0, 5, 0}, (1 + 2 + 4) * 14, 50, 1, 2},
        {"items wider than the lines",
         {{{"a", "", "", ""}, {"一件很长的宝物", "", "", ""}}},
         {0, 0, 0, 0},
         (14 + 4) * 14,
         50,
         1,
         1},
        {"a negative reward takes its lines but counts nothing",
         {{{"a", "b", "", ""}, {"", "", "", ""}}},
         {-5, 20, 0, 0},
         7 * 14,
         120,
         2,
         1},
    };
    // Every case uses a limit of 10. Only sizes and field widths are checked here; the steps are
    // checked below.
    for (const auto& k : cases) {
        const auto r = props::rewardLabel(sim.codec, k.info, k.reward, 10);
        EXPECT_EQ(r.width, k.width) << k.what;
        EXPECT_EQ(r.height, k.height) << k.what;
        EXPECT_EQ(r.layout.amountWidth, k.amountWidth) << k.what;
        EXPECT_EQ(r.layout.nameWidth, k.nameWidth) << k.what;
    }
    // The amount is padded on the left to the field width, so 80 in a width of 4 gets two spaces.
    EXPECT_EQ(props::rewardLine("乙乙", "80", 4), "乙乙  80金币");
    EXPECT_EQ(props::rewardLine("甲", "12345", 4), "甲12345金币") << "a longer amount is not cut";
    // A limit below one is one: no division by zero.
    const auto one = props::rewardLabel(sim.codec, cases[0].info, cases[0].reward, 0);
    // With the limit raised to 1, the whole reward of 1500 is a single step.
    EXPECT_EQ(one.layout.step[0], 1500);
    // The step is kept in single precision: a thousand million in three
    // ticks counts up in steps of 333333344.
    const auto big = props::rewardLabel(sim.codec, cases[0].info, {1e9, 0, 0, 0}, 3);
    EXPECT_EQ(big.layout.step[0], 333333344.0);
}

// Each pair is an interval and a count. The interval is held to 1..9815, and the count to at least
// 1 and at most what keeps interval times count within 9815. So {1000, 50} becomes {1000, 9},
// since 10 * 1000 would pass 9815.
TEST(RewardLabel, TheDisplayTimingIsOneATimerTakesAndEndsWithinTenSeconds) {
    struct Case {
        platform::PropBoxTiming asked, used;
    };
    // 9815 ms: ten seconds less the five 37 ms steps of the closing flights.
    const Case cases[] = {{{100, 10}, {100, 10}},  {{0, 10}, {1, 10}},       {{-7, 0}, {1, 1}},
                          {{70000, 3}, {9815, 1}}, {{65535, 10}, {9815, 1}}, {{1000, 50}, {1000, 9}},
                          {{100, -2}, {100, 1}},   {{9815, 1}, {9815, 1}},   {{1, 100000}, {1, 9815}}};
    for (const auto& k : cases)
        EXPECT_EQ(props::boundedRewardTiming(k.asked), k.used) << k.asked[0] << "," << k.asked[1];
}

// Draws 2000 times from one PropsState and counts each value, so every value from 0 to 4 must turn
// up.
TEST(RandomPick, StaysWithinAGroup) {
    props::PropsState s;
    std::array<int, 5> seen{};
    for (int i = 0; i < 2000; ++i) {
        const int k = props::randomPick(s);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 4);
        ++seen[static_cast<std::size_t>(k)];
    }
    for (int n : seen) EXPECT_GT(n, 0);
    EXPECT_LT(seen[0], seen[2]) << "the ends are half as likely";
}

class BoxPhaseTest : public PropsFixture {
protected:
    // Every test starts with the plug-in running and 1000 gold at view 0. Credits then read as
    // 1000, plus the hand's 30, plus any reward.
    void SetUp() override {
        PropsFixture::SetUp();
        startPlugin();
        client->dispatch.player[0].gold = 1000;
    }
    // The plug-in has the box data: view 0 and view 2 have boxes.
    void boxData(double ownReward = 200, double otherReward = 80) {
        fake->scoreReady = 1;
        fake->boxItemText = {"宝物一|宝物二", "", "宝物三", ""};
        fake->boxReward = {ownReward, 0, otherReward, 0};
        fake->boxInfoData = {{{"我", "", "李四", ""}, {"金元宝", "", "银元宝", ""}}};
    }
    // Group g is boxes 5g to 5g + 4. True only when all five are visible and in the requested
    // enabled state.
    bool boxesOffered(int group, bool enabled) const {
        for (int k = 5 * group; k < 5 * group + 5; ++k) {
            if (!box(k)->visible() || box(k)->enabled() != enabled) return false;
        }
        return true;
    }
};

TEST_F(BoxPhaseTest, ThePlayerPicksABoxTheRewardsCountUpAndTheHandIsSettledOnce) {
    boxData();
    wonHand();
    // One second in, the plug-in's show has ended once and the boxes wait for a pick; nothing is
    // settled yet.
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_EQ(fake->showEnds, 1);
    ASSERT_TRUE(boxesOffered(0, true));
    // Only group 0 is shown, since box 5 starts group 1.
    EXPECT_FALSE(box(5)->visible());
    EXPECT_EQ(box(1)->left(), 170);
    EXPECT_EQ(box(1)->width(), 60);
    EXPECT_EQ(label().caption(), "请选择一个宝箱打开\r\n5");
    // The prompt is 18 units wide at 14 pixels each, centred on x = 512.
    EXPECT_EQ(label().width(), 18 * 14);
    EXPECT_EQ(label().left(), 512 - 18 * 14 / 2);
    EXPECT_EQ(heroRows(), 0) << "no settlement while the boxes wait";

    // The first click picks box 3 and closes the choice, so the later click on box 4 changes
    // nothing.
    box(3)->onClick();
    box(4)->onClick();  // a second click does nothing
    EXPECT_EQ(client->props.baoChs[0], 3);
    EXPECT_FALSE(box(3)->visible());
    EXPECT_FALSE(box(4)->visible()) << "the group's other boxes go";
    EXPECT_EQ(fake->gifs, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(client->props.rewardShowing);
    // Counting begins at 0 on both lines, and half a second later the amounts have moved.
    ASSERT_FALSE(run(Millis(150)));
    EXPECT_EQ(label().caption(), "我  0金币\r\n李四  0金币") << "counting starts at 0";
    ASSERT_FALSE(run(Millis(500)));
    EXPECT_NE(label().caption(), "我  0金币\r\n李四  0金币");
    EXPECT_EQ(heroRows(), 0);

    ASSERT_FALSE(run(Millis(3000)));
    EXPECT_EQ(heroRows(), 1);
    // After the display the hand is settled once: 1000, plus 30 for the hand, plus 200 for the own
    // box.
    EXPECT_EQ(client->dispatch.player[0].gold, 1000 + 30 + 200);
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：230金币"});
    // In the history only the first reward line keeps the 金币 unit; the later line keeps just the
    // amount.
    EXPECT_EQ(history(), (std::vector<std::string>{"我200金币 ", "金元宝 ", "李四 80 ", "银元宝 "}));
    EXPECT_EQ(label().caption(), "我200金币\r\n金元宝\r\n李四 80金币\r\n银元宝");
    EXPECT_TRUE(box(3)->visible()) << "the open box rests at its seat";
    // The opened box ends at the seat's target, 480, 600.
    EXPECT_EQ(box(3)->left(), 480);
    EXPECT_EQ(box(3)->top(), 600);
    EXPECT_LT(client->pic1->zIndexOf(*box(3)), client->pic1->zIndexOf(label()))
        << "the open box flies under the reward label, where it lay";
    EXPECT_EQ(fake->initShowNextFlags, std::vector<bool>{false});
    EXPECT_FALSE(label().visible());
    EXPECT_EQ(client->props.propResultMode, 2);

    // Nothing runs the settlement again.
    ASSERT_FALSE(run(Millis(20000)));
    // Twenty more seconds add no row and no gold.
    EXPECT_EQ(heroRows(), 1);
    EXPECT_EQ(client->dispatch.player[0].gold, 1230);
}

TEST_F(BoxPhaseTest, TheRewardDisplayEndsWithinTenSecondsWhateverTimingThePluginGives) {
    const platform::PropBoxTiming timings[] = {{65535, 10}, {65535, 1}, {32767, 32767}, {1000, 10},
                                               {2000, 5},   {1, 32767}, {-1, -1},       {100, 10}};
    // Each run is a new hand number, so each one settles as its own hand.
    int juNum = 1;
    for (const auto& t : timings) {
        // Each timing starts from a fresh round, so the previous run's phase does not carry over.
        link::resetRoundData(*client);
        client->props.layout.rewardTiming = t;
        boxData();
        const int rowsBefore = heroRows();
        wonHand(true, juNum++);
        ASSERT_FALSE(run(Millis(1000)));
        ASSERT_TRUE(client->props.boxPromptOn) << t[0] << "," << t[1];
        box(0)->onClick();
        ASSERT_TRUE(client->props.rewardShowing) << t[0] << "," << t[1];
        // Ten seconds after the click must be enough for every timing, including 65535 ms
        // intervals and negative values.
        ASSERT_FALSE(run(Millis(10000)));
        EXPECT_EQ(heroRows(), rowsBefore + 1) << t[0] << "," << t[1] << ": settled within ten seconds";
        EXPECT_FALSE(client->props.rewardShowing) << t[0] << "," << t[1];
        // Lets the settled hand finish before the next timing.
        ASSERT_FALSE(run(Millis(2000)));
    }
}

TEST_F(BoxPhaseTest, WithoutAClickABoxIsPickedAtFiveSeconds) {
    boxData();
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_TRUE(boxesOffered(0, true));
    // At three seconds the countdown text ends in 3.
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_EQ(label().caption().substr(label().caption().size() - 1), "3");
    // By 6.5 seconds the countdown has run out, and a box in group 0 has been picked for the
    // player.
    ASSERT_FALSE(run(Millis(3500)));
    EXPECT_NE(client->props.baoChs[0], -1);
    EXPECT_LE(client->props.baoChs[0], 4);
    ASSERT_FALSE(run(Millis(5000)));
    EXPECT_EQ(heroRows(), 1);
    // The automatic pick is credited like a click: 1000 + 30 + 200.
    EXPECT_EQ(client->dispatch.player[0].gold, 1230);
}

TEST_F(BoxPhaseTest, OnlyOtherSeatsHaveBoxesTheirPicksOpenAfterThreeSeconds) {
    fake->scoreReady = 1;
    fake->boxReward = {0, 0, 40, 60};
    fake->boxInfoData = {{{"", "", "李四", "赵六"}, {"", "", "", ""}}};
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    // Slot 2's boxes show as group 0 and slot 3's as group 1, both disabled. Group 2 stays hidden.
    EXPECT_TRUE(boxesOffered(0, false)) << "slot 2's group, not to be clicked";
    EXPECT_TRUE(boxesOffered(1, false)) << "slot 3's group";
    EXPECT_FALSE(box(10)->visible());
    EXPECT_EQ(label().caption(), "请等待其他玩家打开宝箱\r\n5");
    // The other seats' picks are made at once: slot 2 within 0..4 and slot 3 within 5..9, its own
    // group.
    const int pick2 = client->props.baoChs[2];
    EXPECT_GE(pick2, 0);
    EXPECT_LE(pick2, 4);
    EXPECT_GE(client->props.baoChs[3], 5);
    EXPECT_LE(client->props.baoChs[3], 9);
    box(1)->onClick();
    EXPECT_FALSE(client->props.boxChosen) << "a disabled box takes no click";
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_FALSE(client->props.rewardShowing);
    // The picks open with two of the five seconds left: not yet by 3 seconds, but by 4.2.
    ASSERT_FALSE(run(Millis(1200)));
    EXPECT_TRUE(client->props.rewardShowing || heroRows() == 1) << "opened at two seconds left";
    ASSERT_FALSE(run(Millis(5000)));
    EXPECT_EQ(heroRows(), 1);
    // Slot 2's opened box ends at 480, 80.
    EXPECT_EQ(box(pick2)->left(), 480) << "slot 2's open box flies to its own target";
    EXPECT_EQ(box(pick2)->top(), 80);
}

TEST_F(BoxPhaseTest, ANameWithoutItemsOrRewardShowsTheOwnBoxesButWaitsAsForOthers) {
    fake->scoreReady = 1;
    fake->boxInfoData = {{{"我", "", "", ""}, {"", "", "", ""}}};
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_TRUE(boxesOffered(0, true)) << "the own boxes, to be clicked";
    EXPECT_EQ(label().caption(), "请选择一个宝箱打开\r\n5");
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_EQ(label().caption().substr(0, label().caption().size() - 1), "请等待玩家打开宝箱\r\n")
        << "the countdown counts the local player as without a box";
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_FALSE(client->props.rewardShowing);
    ASSERT_FALSE(run(Millis(1200)));
    EXPECT_TRUE(client->props.rewardShowing || heroRows() == 1) << "the others' picks (none) at two seconds left";
    // No seat picked a box.
    for (int p : client->props.baoChs) EXPECT_EQ(p, -1);
    ASSERT_FALSE(run(Millis(3000)));
    EXPECT_EQ(heroRows(), 1);
    EXPECT_EQ(label().caption(), "") << "no reward line and no item";
    // Only the hand's 30 is credited.
    EXPECT_EQ(client->dispatch.player[0].gold, 1030);
}

TEST_F(BoxPhaseTest, OnlyAnotherSeatsRewardIsTheFirstLineAndItemsWithoutARewardHaveNoLine) {
    fake->scoreReady = 1;
    fake->boxReward = {0, 0, 80, 0};
    fake->boxInfoData = {{{"我", "", "李四", "赵六"}, {"", "", "", "铜钱|玉佩"}}};
    wonHand();
    // Polls in 10 ms steps, for up to six seconds, until the display starts. The player has no box
    // here, so no click is needed.
    for (int i = 0; i < 600 && !client->props.rewardShowing; ++i) ASSERT_FALSE(run(Millis(10)));
    ASSERT_TRUE(client->props.rewardShowing);
    ASSERT_FALSE(run(Millis(105)));
    EXPECT_EQ(label().caption(), "李四 0金币") << "a counting line only for a reward";
    EXPECT_EQ(label().height(), 4 * 30) << "two lines for the reward, one for each item";
    // The width is (2 + 4 + 4) * 14: the amount 80 takes 2 and the name 李四 takes 4.
    EXPECT_EQ(label().width(), (2 + 4 + 4) * 14);
    // The reward label is drawn in yellow.
    EXPECT_EQ(label().foreColor(), (ui::Color{255, 255, 0}));
    ASSERT_FALSE(run(Millis(1500)));
    ASSERT_EQ(heroRows(), 1);
    EXPECT_EQ(history(), (std::vector<std::string>{"李四80金币 ", "铜钱 ", "玉佩 "}))
        << "the first line of the text keeps its unit";
}

TEST_F(BoxPhaseTest, ALossShowsZeroWhileTheOthersCountUpThenItsExactAmountOnTheLabelAndInTheHistory) {
    boxData(-50, 80);
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_TRUE(boxesOffered(0, true));
    EXPECT_EQ(label().caption(), "请选择一个宝箱打开\r\n5") << "the own box items make it the player's pick";
    box(0)->onClick();
    // Clicking box 0 starts the reward display at once.
    ASSERT_TRUE(client->props.rewardShowing);
    // Only a reward above 0 has a step: the loss shows 0 until the last
    // tick. Both take their lines, and the field is as wide as -50, so the
    // loss's line is not cut off.
    EXPECT_EQ(client->props.rewardLayout.step[0], 0);
    // 80 spread over 10 ticks gives 8 per tick.
    EXPECT_EQ(client->props.rewardLayout.step[2], 8);
    // -50 needs three places, so the field is 3 wide and 李四's amount gets a leading space.
    EXPECT_EQ(client->props.rewardLayout.amountWidth, 3);
    // Two lines for each of the two rewards, plus one line each for 金元宝 and 银元宝, make 6.
    EXPECT_EQ(label().height(), 6 * 30);
    EXPECT_EQ(label().width(), (3 + 4 + 4) * 14);
    std::vector<std::string> counting;
    // Samples every 25 ms while the display runs and keeps each caption that differs from the last
    // one.
    for (int i = 0; i < 40 && client->props.rewardShowing; ++i) {
        ASSERT_FALSE(run(Millis(25)));
        const std::string& now = label().caption();
        if (client->props.rewardShowing && !now.empty() && (counting.empty() || counting.back() != now))
            counting.push_back(now);
    }
    // The count stops at 64. At the tenth step the final text, with the exact amounts, replaces
    // the count.
    const std::vector<std::string> expected{
        "我  0金币\r\n李四  0金币", "我  0金币\r\n李四  8金币", "我  0金币\r\n李四 16金币",
        "我  0金币\r\n李四 24金币", "我  0金币\r\n李四 32金币", "我  0金币\r\n李四 40金币",
        "我  0金币\r\n李四 48金币", "我  0金币\r\n李四 56金币", "我  0金币\r\n李四 64金币"};
    EXPECT_EQ(counting, expected);
    ASSERT_FALSE(run(Millis(3000)));
    ASSERT_EQ(heroRows(), 1);
    EXPECT_EQ(label().caption(), "我-50金币\r\n金元宝\r\n李四 80金币\r\n银元宝");
    EXPECT_EQ(history(), (std::vector<std::string>{"我-50金币 ", "金元宝 ", "李四 80 ", "银元宝 "}));
    // The loss is credited: 1000 + 30 - 50 = 980, and the board shows -20.
    EXPECT_EQ(client->dispatch.player[0].gold, 1000 + 30 - 50);
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：-20金币"});
}

TEST_F(BoxPhaseTest, ALossWithoutItemsLeavesThePlayerWaitingAsWithoutABox) {
    fake->scoreReady = 1;
    fake->boxReward = {-50, 0, 80, 0};
    fake->boxInfoData = {{{"我", "", "李四", ""}, {"", "", "", ""}}};
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_TRUE(boxesOffered(0, true));
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_EQ(label().caption().substr(0, label().caption().size() - 1), "请等待玩家打开宝箱\r\n")
        << "a loss is not a box of the player's";
    // Polls in 25 ms steps, for up to ten seconds, until the settlement.
    for (int i = 0; i < 400 && heroRows() == 0; ++i) ASSERT_FALSE(run(Millis(25)));
    ASSERT_EQ(heroRows(), 1);
    EXPECT_EQ(label().caption(), "我-50金币\r\n李四 80金币");
    EXPECT_EQ(history(), (std::vector<std::string>{"我-50金币 ", "李四 80 "}));
    EXPECT_EQ(client->dispatch.player[0].gold, 1030) << "no item lines, no credit";
}

TEST_F(BoxPhaseTest, NoBoxDataMeansTheSettlementAtOnce) {
    fake->scoreReady = 1;
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    // With no box data, the hand settles within the first second and no prompt is shown.
    EXPECT_EQ(heroRows(), 1);
    EXPECT_FALSE(label().visible());
    EXPECT_FALSE(client->props.boxPromptOn);
    EXPECT_EQ(fake->initShowNextFlags, std::vector<bool>{false});
}

TEST_F(BoxPhaseTest, APluginWithoutBoxesGetsTheSettlementAfterItsData) {
    // The plug-in is marked as loaded but not offering boxes, so the box data brings rewards
    // without a choice.
    client->props.propGameDllState = props::PropStateLoaded;
    boxData();
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_EQ(heroRows(), 1);
    EXPECT_FALSE(box(0)->visible());
    EXPECT_EQ(client->dispatch.player[0].gold, 1230) << "the reward is still credited";
}

TEST_F(BoxPhaseTest, APluginThatNeverHasItsDataReleasesTheHandWithinTenSeconds) {
    wonHand();
    // Five seconds in there is still no settlement, and the plug-in has been asked for its data on
    // each tick.
    ASSERT_FALSE(run(Millis(5000)));
    EXPECT_EQ(heroRows(), 0);
    EXPECT_GT(fake->scoreAsks, 10) << "asked on every tick";
    // By 10.5 seconds the hand is released without the data.
    ASSERT_FALSE(run(Millis(5500)));
    EXPECT_EQ(heroRows(), 1);
    EXPECT_EQ(fake->initShowNextFlags, std::vector<bool>{false});
    fake->scoreReady = 1;
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_EQ(heroRows(), 1) << "late data changes nothing";
    // The next hand without an announcement is settled at once, not after
    // another wait on the old one.
    link::resetRoundData(*client);
    // The next hand has no announcement, so nothing should wait on the old one.
    fake->scoreReady = 0;
    wonHand(false, 2);
    ASSERT_FALSE(run(Millis(1500)));
    EXPECT_EQ(heroRows(), 2);
}

TEST_F(BoxPhaseTest, WithoutAnnouncedDataTheSettlementFollowsAtOnce) {
    boxData();
    // wonHand(false) ends the hand without announcing data, so the plug-in is never asked.
    wonHand(false);
    ASSERT_FALSE(run(Millis(1000)));
    EXPECT_EQ(heroRows(), 1);
    EXPECT_EQ(fake->scoreAsks, 0);
}

TEST_F(BoxPhaseTest, APluginGoneWhileTheBoxesWaitStillLeavesTheHandSettledOnce) {
    boxData();
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_TRUE(client->props.boxPromptOn);
    // The plug-in leaving settles the waiting hand at once.
    props::exitGameDll(*client, 0);
    EXPECT_EQ(heroRows(), 1);
    EXPECT_FALSE(client->props.boxPromptOn);
    // Twelve more seconds bring no second settlement from the box timers.
    ASSERT_FALSE(run(Millis(12000)));
    EXPECT_EQ(heroRows(), 1);
}

TEST_F(BoxPhaseTest, APluginGoneWhileTheRewardsCountStillLeavesTheHandSettledOnce) {
    boxData();
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    box(0)->onClick();
    ASSERT_TRUE(client->props.rewardShowing);
    // Leaving during the count settles the hand at once.
    props::exitGameDll(*client, 0);
    EXPECT_EQ(heroRows(), 1);
    EXPECT_FALSE(client->props.rewardShowing);
    ASSERT_FALSE(run(Millis(12000)));
    EXPECT_EQ(heroRows(), 1);
    EXPECT_EQ(client->dispatch.player[0].gold, 1230) << "the reward the plug-in gave is credited";
}

TEST_F(BoxPhaseTest, ABoxSetUpFailingHalfWayFallsBackToTheSettlement) {
    boxData();
    // Box element 3 is removed before the hand, so the box setup fails part way.
    ASSERT_TRUE(client->pic1->unloadElement("ImgProp", 3));
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    // The half-made phase is dropped and the hand is settled within the second.
    EXPECT_EQ(heroRows(), 1);
    EXPECT_FALSE(box(0)->visible());
    EXPECT_FALSE(client->props.boxPromptOn);
    EXPECT_FALSE(client->props.boxPhaseOn);
}

TEST_F(BoxPhaseTest, ADrawnHandCreditsARewardOnlyWithItsItemLines) {
    fake->scoreReady = 1;
    fake->boxItemText = {"", "", "宝物三", ""};
    fake->boxReward = {50, 0, 80, 0};
    fake->boxInfoData = {{{"我", "", "李四", ""}, {"", "", "", ""}}};
    client->dispatch.player[2].gold = 500;
    drawnHand();
    ASSERT_FALSE(run(Millis(1000)));
    box(2)->onClick();
    ASSERT_FALSE(run(Millis(4000)));
    ASSERT_EQ(heroRows(), 1);
    // View 0's reward has no item lines: the board does not take it.
    EXPECT_EQ(scoreList(0).items(), std::vector<std::string>{"      黄  庄"});
    // View 0's reward of 50 is not taken, so its gold, sum and cash stay at 1000 and 0.
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：0金币"});
    EXPECT_EQ(client->dispatch.player[0].gold, 1000);
    EXPECT_EQ(client->dispatch.sumScore[0], 0);
    EXPECT_EQ(client->mainForm.find("Cash", 0)->caption(), "1000金币");
    EXPECT_EQ(client->results.box.reward[0], 50) << "left until the next hand's end or display clear";
    EXPECT_EQ(scoreList(2).items(), (std::vector<std::string>{"      黄  庄", "", "宝物三", ""}));
    EXPECT_EQ(scoreList(6).items(), std::vector<std::string>{"最终分：80金币"});
    // View 2 has an item line, so its 80 is credited: 500 + 80 = 580.
    EXPECT_EQ(client->dispatch.player[2].gold, 580);
    EXPECT_EQ(client->dispatch.sumScore[2], 80);
    EXPECT_EQ(client->mainForm.find("Cash", 2)->caption(), "580金币");
    EXPECT_EQ(client->results.box.reward[2], 0);
    EXPECT_EQ(scoreList(5).items(), std::vector<std::string>{"最终分：0金币"});
    // drawWithBoxes is back at 0 after the settlement.
    EXPECT_EQ(client->props.drawWithBoxes, 0);
    // The next hand's display clear drops the reward left over.
    client->props.propDisplayClosed = 0;
    props::closePropDisplay(*client);
    EXPECT_EQ(client->results.box.reward[0], 0);
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

// In each case the plug-in held the result until its box data, which is empty, was ready. The
// shown result must then end like any other.
TEST_F(BoxPhaseTest, TheResultThePluginHeldEndsLikeEveryShownResult) {
    struct Case {
        const char* what;
        bool drawn;
        bool breakUp;  // the table broke up while the plug-in held the result
        bool spectator;
    };
    const Case cases[] = {
        {"won", false, false, false},
        {"drawn", true, false, false},
        {"won, table broken up", false, true, false},
        {"drawn, table broken up", true, true, false},
        {"won, watching", false, false, true},
        {"drawn, watching", true, false, true},
    };
    // Each case restarts the plug-in and clears the round, the modes, the countdown and both
    // message strips, so no case depends on another.
    for (const auto& k : cases) {
        startPlugin();
        link::resetRoundData(*client);
        client->props.propResultMode = 0;
        client->props.exitPluginAfterDraw = 0;
        client->link.readyCountdown = link::Task{};
        client->link.launch.isSpectator = k.spectator;
        client->sysmsg[0]->clear();
        client->sysmsg[1]->clear();
        // The plug-in holds the result until its (empty) box data is ready.
        fake->exits.clear();
        fake->scoreReady = 0;
        fake->boxItemText = {};
        fake->boxReward = {};
        fake->boxInfoData = {};
        const int rowsBefore = heroRows();
        if (k.drawn) {
            drawnHand();
        } else {
            wonHand();
        }
        ASSERT_FALSE(run(Millis(1000))) << k.what;
        // While the plug-in holds the result, the mode is 1 and no row is added.
        EXPECT_EQ(client->props.propResultMode, 1) << k.what;
        EXPECT_EQ(heroRows(), rowsBefore) << k.what;
        // exitPluginAfterDraw = -1 marks the table as broken up before the data arrives.
        if (k.breakUp) client->props.exitPluginAfterDraw = -1;
        fake->scoreReady = 1;
        ASSERT_FALSE(run(Millis(100))) << k.what;
        EXPECT_EQ(heroRows(), rowsBefore + 1) << k.what;
        const std::string path = platform::joinPath(sim.process.folder, results::HandHistoryFile);
        // The hand history file has an entry for the hand, so the held result was saved.
        EXPECT_FALSE(sim.ini.get(path, "juNum:1", "count( 4 )( 0 )").empty()) << k.what << ": saved";
        // After a break-up the plug-in is exited once and set back to not tried, with mode 0.
        // Otherwise it keeps its boxes state with mode 2.
        EXPECT_EQ(client->props.propResultMode, k.breakUp ? 0 : 2) << k.what;
        EXPECT_EQ(fake->exits, k.breakUp ? std::vector<int>{0} : std::vector<int>{}) << k.what;
        EXPECT_EQ(client->props.propGameDllState, k.breakUp ? props::PropStateNotTried : props::PropStateBoxes)
            << k.what;
        // Each message strip holds one line: the continue prompt and the 15-second start notice.
        ASSERT_EQ(client->sysmsg[0]->listCount(), 1) << k.what;
        EXPECT_EQ(client->sysmsg[0]->items()[0], "请点击【继续】按钮继续游戏！") << k.what;
        ASSERT_EQ(client->sysmsg[1]->listCount(), 1) << k.what;
        EXPECT_EQ(client->sysmsg[1]->items()[0], "游戏将在15秒内开始") << k.what;
        EXPECT_FALSE(client->link.readySent) << k.what;
        // A spectator gets no ready countdown. A player gets a green 15 and the timer image.
        EXPECT_EQ(client->link.readyCountdown.on, !k.spectator) << k.what;
        EXPECT_TRUE(client->results.score->visible()) << k.what;
        if (!k.spectator) {
            EXPECT_EQ(client->number->caption(), "15") << k.what;
            EXPECT_EQ(client->number->foreColor(), (ui::Color{0, 255, 0})) << k.what;
            EXPECT_TRUE(client->number->visible()) << k.what;
            EXPECT_TRUE(client->timeImg->visible()) << k.what;
        }
        // Cleared here so the next case sees a stopped countdown and hidden number and timer.
        client->link.readyCountdown = link::Task{};
        client->number->setVisible(false);
        client->timeImg->setVisible(false);
    }
}

TEST_F(BoxPhaseTest, LeavingTheTableAbandonsThePhaseWithoutASettlement) {
    boxData();
    wonHand();
    ASSERT_FALSE(run(platform::Millis(1000)));
    ASSERT_TRUE(client->props.boxPhaseOn);
    // Clears the sent log so only messages sent after the reset are counted.
    sim.socket.clearSent();
    link::resetSession(*client);
    EXPECT_FALSE(client->link.readyCountdown.on) << "no next hand at a table left";
    EXPECT_FALSE(client->results.score->visible());
    EXPECT_FALSE(client->props.boxPromptOn);
    EXPECT_FALSE(box(0)->visible());
    // Sixteen more seconds, longer than the 15-second start, still bring no row and no score
    // window.
    ASSERT_FALSE(run(platform::Millis(16000)));
    EXPECT_EQ(heroRows(), 0);
    EXPECT_FALSE(client->results.score->visible());
    const auto sent = sentCommands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 16), 0) << "no ready message";
}

TEST_F(BoxPhaseTest, TheLastHandsBoxDataIsGoneAtTheNextHandsEnd) {
    // Box info and a reward left over from an earlier hand, to be cleared at this hand's end.
    client->props.boxInfo[0][1] = "旧";
    client->results.box.reward[1] = 9;
    fake->scoreReady = 0;
    wonHand();
    ASSERT_FALSE(run(platform::Millis(1200)));
    // They are cleared even though the plug-in never has data for this hand.
    EXPECT_EQ(client->props.boxInfo[0][1], "");
    EXPECT_EQ(client->results.box.reward[1], 0);
}

TEST_F(BoxPhaseTest, ALabelAskedForDuringTheRewardDisplayDoesNotHoldUpTheSettlement) {
    boxData();
    wonHand();
    ASSERT_FALSE(run(Millis(1000)));
    box(0)->onClick();
    ASSERT_TRUE(client->props.rewardShowing);
    // The longest interval a timer takes, three times: the display's own
    // timer must not take it.
    fake->requests.push_back({"", "道具", {}, props::PropKindLabel, {120, 30, 10, 10}, {65535, 3, 12, 0xFF, 0}});
    // Within 300 ms the label request has been taken from the plug-in's queue.
    ASSERT_FALSE(run(Millis(300)));
    EXPECT_EQ(fake->requests.size(), 0u) << "the label was asked for";
    ASSERT_FALSE(run(Millis(2700)));
    // The count still ends within about three seconds.
    EXPECT_EQ(heroRows(), 1) << "settled within the display's own time";
    EXPECT_EQ(client->dispatch.player[0].gold, 1230);
    EXPECT_FALSE(client->props.rewardShowing);
    // Held messages wait for the countdown; it comes within seconds, not minutes.
    EXPECT_LE(client->props.timerProp->interval(), Millis(100));
}

TEST_F(BoxPhaseTest, RewardsAreBoundedToTheGoldFigureOnBothSidesAndTheLabelStaysOnTheTable) {
    struct Case {
        const char* what;
        double reward;
        double credited;
        const char* logged;  // part of the log line, or nullptr for none
    };
    const double most = 9007199254740992.0;  // the largest whole amount a double holds to the unit
    // Rewards beyond plus or minus most are cut to that bound and logged, NaN is credited as 0 and
    // logged, and every other amount passes without a log line.
    const Case cases[] = {
        {"an ordinary reward", 200, 200, nullptr},
        {"the largest", most, most, nullptr},
        {"beyond any gold figure", 1e300, most, "view 0's reward is beyond what a gold figure holds"},
        {"negative", -5000, -5000, nullptr},
        {"below any gold figure", -1e300, -most, "view 0's reward is beyond what a gold figure holds"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0, "view 0's reward is not a number"},
    };
    int juNum = 1;
    for (const auto& k : cases) {
        link::resetRoundData(*client);
        client->dispatch.player[0].gold = 1000;
        sim.process.logLines.clear();
        boxData(k.reward);
        // Item text long enough to be wider than the table on its own.
        fake->boxItemText = {std::string(300, 'W'), "", "", ""};
        fake->boxInfoData[1][0] = std::string(200, 'I');
        wonHand(true, juNum++);
        ASSERT_FALSE(run(Millis(1000)));
        ASSERT_TRUE(client->props.boxPromptOn) << k.what;
        box(0)->onClick();
        ASSERT_FALSE(run(Millis(150)));
        const ui::Label& l = label();
        // Whatever the text, the label must fit inside pic1.
        EXPECT_GE(l.left(), 0) << k.what;
        EXPECT_GE(l.top(), 0) << k.what;
        EXPECT_LE(l.left() + l.width(), client->pic1->width()) << k.what;
        EXPECT_LE(l.top() + l.height(), client->pic1->height()) << k.what;
        ASSERT_FALSE(run(Millis(4000)));
        EXPECT_EQ(client->dispatch.player[0].gold, 1000 + 30 + k.credited) << k.what;
        const std::string cash = client->mainForm.find("Cash", 0)->caption();
        // The length bound is the text of -(most + 30) with the unit: 9007199254740992 + 30 =
        // 9007199254741022.
        EXPECT_LE(cash.size(), std::string("-9007199254741022金币").size()) << k.what << ": " << cash;
        const auto& logs = sim.process.logLines;
        // found is true only when some log line holds the expected text. With no expected text it
        // stays false.
        const bool found = k.logged && std::any_of(logs.begin(), logs.end(), [&k](const std::string& line) {
                               return line.find(k.logged) != std::string::npos;
                           });
        EXPECT_EQ(found, k.logged != nullptr) << k.what;
        // Cases that should log nothing must leave no line that mentions a reward.
        if (!k.logged) {
            EXPECT_TRUE(std::none_of(logs.begin(), logs.end(), [](const std::string& line) {
                return line.find("reward") != std::string::npos;
            })) << k.what;
        }
        // The next hand starts from a settled board.
        ASSERT_FALSE(run(Millis(2000)));
    }
}

TEST_F(BoxPhaseTest, AnAnnouncementAfterTheHandWasSettledIsNotTheNextHands) {
    // The first hand is settled with no announcement.
    wonHand(false);
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_EQ(heroRows(), 1);
    // The box data announced late, after the hand was settled without it.
    deliver(message(CmdPropNotice, OwnSeat));
    ASSERT_FALSE(run(Millis(500)));
    deliver(validMessage(CmdHandStart));  // the next hand starts
    ASSERT_FALSE(run(Millis(2000)));
    // The new hand's start drops the late announcement.
    EXPECT_FALSE(client->props.scoreInfoReady);
    const int asked = fake->scoreAsks;
    wonHand(false, 2);
    ASSERT_FALSE(run(Millis(1500)));
    EXPECT_EQ(heroRows(), 2) << "settled at once, not after a wait for data never announced";
    // The plug-in is not asked for data again.
    EXPECT_EQ(fake->scoreAsks, asked);
}

}  // namespace
}  // namespace mj::test
