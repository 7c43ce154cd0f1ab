// box_data_handoff_test.cpp: what the tick's hand-off keeps of the box
// rewards the props plug-in hands over at the hand's end.
#include <algorithm>
#include <cmath>
#include <limits>

#include "link/subsystems.h"
#include "props/props_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

class BoxDataHandOffTest : public PropsFixture {
protected:
    void SetUp() override {
        PropsFixture::SetUp();
        startPlugin();
        // No box phase: the hand-off goes straight to the settlement.
        client->props.propGameDllState = props::PropStateLoaded;
    }
};

// A reward without item lines is not credited and stays where the hand-off
// put it, so what it kept can be read after the settlement.
TEST_F(BoxDataHandOffTest, EveryNumberIsKeptOnEitherSideOfZeroWithinWhatAGoldFigureHolds) {
    const double most = 9007199254740992.0;  // the largest whole amount a double holds to the unit
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double given, kept;
        const char* logged;  // part of the log line, or nullptr for none
    };
    const Case cases[] = {
        {"a reward", 200, 200, nullptr},
        {"a loss", -200, -200, nullptr},
        {"a loss with a fraction", -0.5, -0.5, nullptr},
        {"the largest loss", -most, -most, nullptr},
        {"the largest reward", most, most, nullptr},
        {"a loss beyond any gold figure", -1e300, -most,
         "view 1's reward is beyond what a gold figure holds; cut to "
         "-9007199254740992"},
        {"a reward beyond any gold figure", 1e300, most,
         "view 1's reward is beyond what a gold figure holds; cut to 9007199254740992"},
        {"not a number", nan, 0, "view 1's reward is not a number; taken as 0"},
        {"an endless loss", -inf, 0, "view 1's reward is not a number; taken as 0"},
    };
    int juNum = 1;
    for (const auto& k : cases) {
        link::resetRoundData(*client);
        sim.process.logLines.clear();
        fake->scoreReady = 1;
        fake->boxReward = {0, k.given, 0, 0};
        fake->boxInfoData = {{{"", "张三", "", ""}, {"", "", "", ""}}};
        const int rows = heroRows();
        wonHand(true, juNum++);
        ASSERT_FALSE(run(Millis(1000)));
        ASSERT_EQ(heroRows(), rows + 1) << k.what;
        EXPECT_EQ(client->results.box.reward[1], k.kept) << k.what;
        const auto& logs = sim.process.logLines;
        const auto rewardLogs = std::count_if(
            logs.begin(), logs.end(), [](const std::string& line) { return line.find("reward") != std::string::npos; });
        if (k.logged) {
            EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&k](const std::string& line) {
                return line.find(k.logged) != std::string::npos;
            })) << k.what;
            EXPECT_EQ(rewardLogs, 1) << k.what;
        } else {
            EXPECT_EQ(rewardLogs, 0) << k.what;
        }
        ASSERT_FALSE(run(Millis(2000)));
    }
}

}  // namespace
}  // namespace mj::test
