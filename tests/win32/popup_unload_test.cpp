// A pop-up made on first use goes from the screen with its form: the window
// host hides the window as the form is unloaded, also when the unload runs in
// the pop-up's own click (the exit dialog's leave button, which minimises the
// main window right after), and destroys it when the unloaded form is
// collected. Real clicks (SendInput) on pop-ups of each style the client
// uses: plain, translucent, translucent and topmost.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls.h"
#include "platform/win32/win32_forms.h"
#include "shell/lazy_form.h"
#include "real_input.h"

namespace mj::platform::win32 {
namespace {

using realinput::mouse;
using realinput::pumpUntil;

void clickAt(int x, int y) {
    INPUT in[3] = {mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y), mouse(MOUSEEVENTF_LEFTDOWN),
                   mouse(MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(3, in, sizeof(INPUT)), 3u);
}

TEST(PopUpWindows, AnUnloadedPopUpsWindowGoesWithItsForm) {
    FormHost host;
    ui::Form main{"Main"};
    main.move(0, 0, 500 * 15, 400 * 15);
    main.add<ui::PictureBox>("Pic1", -1).move(0, 0, 500 * 15, 400 * 15);
    main.setVisible(true);
    host.attach(main);
    const struct {
        const char* what;
        bool translucent, topmost;
    } styles[] = {{"plain", false, false}, {"translucent", true, false}, {"translucent and topmost", true, true}};
    for (const auto& s : styles) {
        main.setWindowState(ui::Form::WindowState::Normal);
        shell::LazyForm dialog("frmExit", nullptr);
        dialog.onMade = [&host](ui::Form& f) { host.attach(f); };
        dialog.onDestroy = [&host](ui::Form& f) { host.detach(f); };
        ui::Form& f = dialog.get();
        f.move(150 * 15, 100 * 15, 320 * 15, 180 * 15);
        f.setBackColor({120, 20, 20});
        if (s.translucent) f.setAlpha(200);
        f.setTopmost(s.topmost);
        auto& leave = f.add<ui::PictureBox>("pbCloseMe", -1);
        leave.move(48 * 15, 112 * 15, 65 * 15, 30 * 15);
        leave.onClick = [&dialog, &main] {
            dialog.unload();
            main.setWindowState(ui::Form::WindowState::Minimized);
        };
        f.setVisible(true);
        const HWND h = host.windowOf(f);
        ASSERT_NE(h, nullptr) << s.what;
        pumpUntil([h] { return IsWindowVisible(h) != FALSE; }, 500);
        ASSERT_TRUE(IsWindowVisible(h)) << s.what;

        clickAt(150 + 60, 100 + 125);
        EXPECT_TRUE(pumpUntil([h] { return !IsWindowVisible(h); })) << s.what << ": the window stays on the screen";
        EXPECT_FALSE(dialog.isLoaded()) << s.what;
        // Hidden as the form went, destroyed when it is collected.
        dialog.collect();
        EXPECT_FALSE(IsWindow(h)) << s.what << ": the window outlives its form";
    }
    host.detach(main);
}

}  // namespace
}  // namespace mj::platform::win32
