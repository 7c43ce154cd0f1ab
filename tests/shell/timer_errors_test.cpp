// timer_errors_test.cpp: no error leaves a timer of the shell. The speech
// bubble's fade ignores its errors and fades on; the seat-change tick has no
// trap of its own, so its error takes the one fatal path (the hall restored,
// the process ended), never an unhandled exit.
#include <stdexcept>

#include "shell/browsers.h"
#include "shell/chat_install.h"
#include "shell/chat_windows.h"
#include "shell/shell_fixture.h"
#include "shell/speak_box.h"

namespace mj::test {
namespace {

using platform::Millis;

class TimerErrors : public ShellFixture {};

TEST_F(TimerErrors, AFailedBubbleFadeStepIsDroppedAndTheFadeGoesOn) {
    shell::showSpeakBubble(*client, 1, "快点吧");
    auto& box = *shell::chatWindows(*client).bubbles[1];
    int failures = 2;
    box.form.onChanged = [&] {
        if (failures > 0) {
            --failures;
            throw std::runtime_error("layered window refused");
        }
    };
    std::optional<int> ended;
    EXPECT_NO_THROW(ended = run(Millis(200)));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(sim.process.logged("speech bubble fade: layered window refused"));
    EXPECT_TRUE(box.tmrFadeIn->enabled()) << "the fade stopped at the error";
    const int counter = box.fadeCounter;
    EXPECT_FALSE(run(Millis(100)));
    EXPECT_GT(box.fadeCounter, counter);
    box.form.onChanged = nullptr;
}

TEST_F(TimerErrors, AnErrorInTheSeatChangeTickTakesTheFatalPath) {
    shell::openSeatChange(*client);
    ASSERT_TRUE(client->shell.timerShuffle->enabled());
    bool failing = true;
    client->mainForm.onChanged = [&] {
        if (failing) {
            failing = false;
            throw std::runtime_error("caption refused");
        }
    };
    std::optional<int> ended;
    EXPECT_NO_THROW(ended = run(Millis(1500)));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(sim.process.logged("fatal: seat change: caption refused"));
    EXPECT_EQ(sim.hall.restored, std::vector<platform::WindowHandle>{HallWindow});
    client->mainForm.onChanged = nullptr;
}

}  // namespace
}  // namespace mj::test
