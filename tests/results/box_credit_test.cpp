// box_credit_test.cpp: a box reward below 0 handed over by the props plug-in
// is booked on the boards like any other, with its item lines.
#include "props/props_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

class BoxCreditTest : public PropsFixture {
protected:
    void SetUp() override {
        PropsFixture::SetUp();
        startPlugin();
        // No box phase: the hand-off goes straight to the board.
        client->props.propGameDllState = props::PropStateLoaded;
        client->dispatch.player[0].gold = 1000;
        client->dispatch.player[2].gold = 5;
        client->dispatch.sumScore = {5, 0, 0, 0};
        fake->scoreReady = 1;
        fake->boxItemText = {"宝物一", "", "宝物三", ""};
        fake->boxReward = {-50, 0, -80, -7};  // view 3's comes without item lines
        fake->boxInfoData = {{{"我", "", "李四", "赵六"}, {"", "", "", ""}}};
    }
    std::string cash(int v) const { return client->mainForm.find("Cash", v)->caption(); }
    std::string grade(int v) const {
        const auto* list = client->results.hero->findAs<ui::ListBox>("Grade", v);
        return list->listCount() > 0 ? list->items().back() : std::string();
    }
    std::string sumScore(int v) const { return client->results.hero->find("sumScore", v)->caption(); }
};

TEST_F(BoxCreditTest, ALossOnTheWonHandsBoardLowersTheScoreGoldAndRunningTotal) {
    wonHand();  // view 0 wins 30, the others lose 10 each
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_EQ(heroRows(), 1);
    const auto detail = scoreList(0).items();
    ASSERT_GE(detail.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(detail.end() - 3, detail.end()), (std::vector<std::string>{"", "宝物一", ""}));
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：-20金币"});
    EXPECT_EQ(client->dispatch.player[0].gold, 1000 + 30 - 50);
    EXPECT_EQ(cash(0), "980金币");
    EXPECT_EQ(grade(0), "-20      金币");
    EXPECT_EQ(sumScore(0), "-15金币");
    // The hand's own loss stops the gold at 0; the box's loss is added after it.
    EXPECT_EQ(client->dispatch.player[2].gold, -80);
    EXPECT_EQ(scoreList(6).items(), std::vector<std::string>{"最终分：-90金币"});
    // Without item lines the loss is not the board's.
    EXPECT_EQ(scoreList(7).items(), std::vector<std::string>{"最终分：-10金币"});
    EXPECT_EQ(client->results.box.reward[3], -7);
}

TEST_F(BoxCreditTest, ALossOnTheDrawnHandsBoardIsItsFinalScore) {
    drawnHand();
    ASSERT_FALSE(run(Millis(1000)));
    ASSERT_EQ(heroRows(), 1);
    EXPECT_EQ(scoreList(0).items(), (std::vector<std::string>{"      黄  庄", "", "宝物一", ""}));
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：-50金币"});
    EXPECT_EQ(client->dispatch.player[0].gold, 950);
    EXPECT_EQ(cash(0), "950金币");
    EXPECT_EQ(grade(0), "-50      金币");
    EXPECT_EQ(sumScore(0), "-45金币");
    EXPECT_EQ(client->dispatch.player[2].gold, -75);
    EXPECT_EQ(cash(2), "-75金币");
    EXPECT_EQ(scoreList(6).items(), std::vector<std::string>{"最终分：-80金币"});
    EXPECT_EQ(scoreList(7).items(), std::vector<std::string>{"最终分：0金币"});
    EXPECT_EQ(client->results.box.reward[3], -7) << "left until the next hand's end or display clear";
}

}  // namespace
}  // namespace mj::test
