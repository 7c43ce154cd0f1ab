// The own video tool strip under the real window: the pointer over a button
// shows its tip over the strip's foot, and the pointer on the table hides it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "link/client.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_picture_decoder.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_resources.h"
#include "platform/win32/win32_sound.h"
#include "no_link_process.h"
#include "real_input.h"
#include "shell/shell_windows.h"

namespace mj::platform::win32 {
namespace {

using realinput::mouse;
using realinput::pumpUntil;

std::string scratchFolder() {
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    const std::string folder = std::string(dir) + "mjtest_tools_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

TEST(OwnVideoTools, TheTipOfTheButtonUnderThePointerLiesOverTheStripsFoot) {
    Win32SoundDevice sound;
    StartedClient started(scratchFolder(), sound);
    link::Client& client = started.client;
    FormHost& host = started.host;
    const HWND window = host.windowOf(client.mainForm);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);

    // The own picture running, its strip under it, as the camera's start
    // leaves them.
    ui::Control* strip = client.mainForm.find("PicLocal", 0);
    ui::Control* button = client.mainForm.find("ImCmd", 1);
    ui::Control* tip = client.mainForm.find("Tiplbl");
    ASSERT_TRUE(strip && button && tip);
    client.video.ownVideoOn = true;
    strip->setTop(client.mainForm.find("Tou", 0)->top() + 83);
    strip->setVisible(true);
    pumpUntil(nullptr, 200);

    // Table pixels to the screen.
    POINT origin{static_cast<LONG>(client.pic1->left() / 15), static_cast<LONG>(client.pic1->top() / 15)};
    ClientToScreen(window, &origin);
    const auto moveTo = [&](double x, double y) {
        INPUT in = mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, origin.x + static_cast<int>(x),
                         origin.y + static_cast<int>(y));
        ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
    };

    moveTo(strip->left() + button->left() + 4, strip->top() + 4);
    ASSERT_TRUE(pumpUntil([&] { return tip->visible(); })) << "the pointer over the button shows no tip";
    const auto* box = dynamic_cast<const ui::TextBox*>(tip);
    ASSERT_NE(box, nullptr) << "the tip is a text box, a window like the strip";
    EXPECT_EQ(box->text(), "放大");
    ASSERT_LT(tip->top() + 1, strip->top() + strip->height()) << "the tip no longer covers the strip's foot";
    pumpUntil(nullptr, 200);
    // Above the tip's words, inside the strip: the tip's own colour.
    HDC screen = GetDC(nullptr);
    const COLORREF seen =
        GetPixel(screen, origin.x + static_cast<int>(tip->left()) + 3, origin.y + static_cast<int>(tip->top()) + 1);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(seen, RGB(0xff, 0xff, 0xe1)) << "the strip covers its tip";

    // The pointer on the open table, away from the strip: the tip goes.
    moveTo(500, 400);
    EXPECT_TRUE(pumpUntil([&] { return !tip->visible(); })) << "the tip stays on the table";
    host.detach(client.mainForm);
}

}  // namespace
}  // namespace mj::platform::win32
