// panels_test.cpp: the floating panels' sizes, places, drag and paint.
#include <gtest/gtest.h>

#include "video/panels.h"
#include "video_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

// Adds helpers that open one seat's panel and reach its buttons and its viewer; a panel's own
// buttons are "ImgCmd" and the table's tool buttons are "ImCmd".
class Panels : public VideoFixture {
protected:
    // Clicks tool button 4 * view + 1 (view 2 gives ImCmd 9) and returns that view's panel form;
    // the same click hides a panel that is already shown, so call it on a visible panel only to
    // close it.
    ui::Form& open(int view) {
        ctl("ImCmd", 4 * view + 1).onClick();
        return *vs().panels[static_cast<std::size_t>(view)].form;
    }
    // Index 0 closes the panel, 1 enlarges it and 2 shrinks it, as the tests below use them.
    static ui::Control& button(ui::Form& f, int i) { return *f.find("ImgCmd", i); }
    static ui::Control& viewer(ui::Form& f) { return *f.find("vshow"); }
};

// The viewers beside the seats carry only the second view option, while each viewer inside a panel
// carries both.
TEST_F(Panels, SeatViewersHaveTheSecondOptionAndPanelViewersBoth) {
    for (int v = 1; v <= 3; ++v) {
        const auto* seat = dynamic_cast<const ui::Component*>(&ctl("vshow", v));
        ASSERT_NE(seat, nullptr);
        EXPECT_FALSE(seat->viewOption0()) << v;
        EXPECT_TRUE(seat->viewOption1()) << v;
    }
    for (int v = 1; v <= 3; ++v) {
        const auto* inPanel = dynamic_cast<const ui::Component*>(&viewer(open(v)));
        ASSERT_NE(inPanel, nullptr);
        EXPECT_TRUE(inPanel->viewOption0()) << v;
        EXPECT_TRUE(inPanel->viewOption1()) << v;
    }
}

// The panels float beside the table without a frame of the system's and
// without a button of their own in the task bar, unlike the main window.
TEST_F(Panels, PanelsHaveNoBorderAndNoTaskBarButton) {
    for (int v = 0; v <= 3; ++v) {
        const ui::Form& f = open(v);
        EXPECT_TRUE(f.borderless()) << v;
        EXPECT_FALSE(f.showInTaskbar()) << v;
    }
    EXPECT_TRUE(c().mainForm.showInTaskbar());
}

// A panel steps through small, normal and big, and every size and place scales with the link's
// scale.
TEST_F(Panels, EnlargeAndShrinkStepThroughTheThreeSizesAtBothScales) {
    struct Step {
        int button;
        double width, height, viewLeft, viewTop, viewWidth, viewHeight;
    };
    // From normal, one shrink gives small (2625 x 2070), two enlarges give normal and then big
    // (6510 x 5115), and two shrinks come back down. At 0.78125 the normal width is 4140 x 0.78125
    // = 3234.375.
    const std::vector<Step> steps = {
        {2, 2625, 2070, 110, 230, 2400, 1800}, {1, 4140, 3225, 150, 240, 3840, 2880},
        {1, 6510, 5115, 240, 480, 6000, 4500}, {2, 4140, 3225, 150, 240, 3840, 2880},
        {2, 2625, 2070, 110, 230, 2400, 1800},
    };
    for (const double scale : {1.0, 0.78125}) {
        SCOPED_TRACE(scale);
        client->link.scaleX = client->link.scaleY = scale;
        // Unloading first makes each scale start from a newly made panel at its normal size.
        video::unloadPanel(c(), 0);
        ui::Form& f = open(0);
        const double w0 = button(f, 0).width();
        const double h0 = button(f, 0).height();
        // The close button is 225 wide at full scale and 175.78125 at 0.78125.
        EXPECT_DOUBLE_EQ(w0, 225 * scale);
        // The skin picture depends on both size and scale: 871 or 874 at normal size, and 870 or
        // 873 once the steps end at small.
        EXPECT_EQ(f.find("Skin")->picture()->resourceId, scale < 1 ? 874 : 871);
        for (const Step& s : steps) {
            button(f, s.button).onClick();
            EXPECT_DOUBLE_EQ(f.width(), s.width * scale);
            EXPECT_DOUBLE_EQ(f.height(), s.height * scale);
            const ui::Control& v = viewer(f);
            EXPECT_DOUBLE_EQ(v.left(), s.viewLeft * scale);
            EXPECT_DOUBLE_EQ(v.top(), s.viewTop * scale);
            EXPECT_DOUBLE_EQ(v.width(), s.viewWidth * scale);
            EXPECT_DOUBLE_EQ(v.height(), s.viewHeight * scale);
        }
        EXPECT_EQ(f.find("Skin")->picture()->resourceId, scale < 1 ? 873 : 870);
        // At small size each button is two thirds of its normal size, so 225 becomes 150.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(button(f, i).width(), w0 * 2 / 3, 1e-9);
            EXPECT_NEAR(button(f, i).height(), h0 * 2 / 3, 1e-9);
        }
        // Right-aligned, close rightmost.
        EXPECT_NEAR(button(f, 0).left(), f.width() - button(f, 0).width() - 80 * scale, 1e-9);
        // The buttons run leftward from the close button: 0, then 1, then 2.
        EXPECT_LT(button(f, 1).left(), button(f, 0).left());
        EXPECT_LT(button(f, 2).left(), button(f, 1).left());
    }
}

// At either end, a step in that direction leaves the zoom timer off and the panel where it was.
TEST_F(Panels, AStepBeyondTheEndsChangesNothing) {
    ui::Form& f = open(1);
    // The pumps let the zoom timer started by the earlier clicks run out, so each later check sees
    // only the last click.
    pump(Millis(100));
    button(f, 1).onClick();
    pump(Millis(100));
    const double left = f.left();
    const double width = f.width();
    button(f, 1).onClick();  // big already
    EXPECT_FALSE(vs().timerZoom->enabled());
    EXPECT_EQ(f.width(), width);
    EXPECT_EQ(f.left(), left);
    // Two shrinks take big down to normal and then small; the third shrink below finds nothing
    // smaller.
    button(f, 2).onClick();
    button(f, 2).onClick();
    pump(Millis(100));
    button(f, 2).onClick();  // small already
    EXPECT_FALSE(vs().timerZoom->enabled());
}

// The main form is 15360 x 11520, so 0.2 of its width is 3072 and 0.2 of its height is 2304.
TEST_F(Panels, PanelsOpenBesideTheTableAndTakeTheirCornerWhenBig) {
    auto& m = client->mainForm;
    m.move(3000, 1500, 15360, 11520);
    ui::Form& local = open(0);
    // View 0's panel opens 3072 left of the main form's centre and 2304 below it, and stays on
    // top.
    EXPECT_DOUBLE_EQ(local.left(), m.left() + (m.width() - local.width()) / 2 - 0.2 * m.width());
    EXPECT_DOUBLE_EQ(local.top(), m.top() + (m.height() - local.height()) / 2 + 0.2 * m.height());
    EXPECT_TRUE(local.topmost());
    // Once big, it takes the bottom-left corner, 0.05 x 15360 = 768 in from the left and 0.07 x
    // 11520 = 806.4 up from the bottom.
    button(local, 1).onClick();
    EXPECT_DOUBLE_EQ(local.left(), m.left() + 0.05 * m.width());
    EXPECT_DOUBLE_EQ(local.top() + local.height(), m.top() + m.height() - 0.07 * m.height());

    // View 2's panel opens centred and moves 3072 right when small.
    ui::Form& top = open(2);
    EXPECT_DOUBLE_EQ(top.left(), m.left() + (m.width() - top.width()) / 2);
    button(top, 2).onClick();
    EXPECT_DOUBLE_EQ(top.left(), m.left() + (m.width() - top.width()) / 2 + 0.2 * m.width());

    // Once small, the panels of views 1 and 3 land on the same spot.
    ui::Form& left = open(1);
    ui::Form& right = open(3);
    button(left, 2).onClick();
    button(right, 2).onClick();
    EXPECT_EQ(left.left(), right.left());
    EXPECT_EQ(left.top(), right.top());
}

// A player leaving only hides the seat's panel: it keeps the size the user
// gave it. A new profile for a seat unloads the panels: normal again.
TEST_F(Panels, APanelHiddenByAPlayerLeavingKeepsItsSizeAndANewProfileResetsIt) {
    struct Case {
        const char* what;
        WireMessage message;
        bool keepsSize;
    };
    const std::vector<Case> cases = {
        {"player left", playerLeftMessage("li"), true},
        {"new profile", message(CmdUserInfo, 2), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The name matches the one in the leaving message, so that player's seat is view 1.
        c().table.custom[1].name = "li";
        // Each case starts from a newly made panel, which is then enlarged to big.
        video::unloadPanel(c(), 1);
        ui::Form& f = open(1);
        button(f, 1).onClick();
        ASSERT_EQ(vs().panels[1].size, video::PanelSize::Big);
        const double bigWidth = f.width();
        ASSERT_FALSE(receive(k.message));
        EXPECT_FALSE(f.visible());
        // Unloaded or not, the zoom timer's paint may have made it again.
        EXPECT_EQ(vs().panels[1].size, k.keepsSize ? video::PanelSize::Big : video::PanelSize::Normal);
        // The panel is hidden now, so this click shows it again.
        ui::Form& again = open(1);
        EXPECT_TRUE(again.visible());
        EXPECT_EQ(again.width() == bigWidth, k.keepsSize) << again.width();
        EXPECT_EQ(vs().panels[1].size, k.keepsSize ? video::PanelSize::Big : video::PanelSize::Normal);
    }
}

// A stored frame of view 2 is painted by the zoom timer after the panel was shrunk.
TEST_F(Panels, TheTimerPaintsTheStoredFrameEvenIntoAPanelClosedMeanwhile) {
    vs().lastFrame[2] = frame(0x5A5A5A);
    ui::Form& f = open(2);
    button(f, 2).onClick();
    // Closing unloads the panel before the timer fires, and the paint then makes it again, hidden
    // and at normal size.
    button(f, 0).onClick();  // closed before the paint
    EXPECT_FALSE(vs().panels[2].loaded);
    pump(Millis(100));
    EXPECT_TRUE(vs().panels[2].loaded) << "made again for the paint";
    EXPECT_FALSE(f.visible());
    EXPECT_DOUBLE_EQ(f.width(), 4140) << "at its normal size";
    EXPECT_EQ(shownColour(viewer(f)), 0x5A5A5Au);
    EXPECT_FALSE(vs().timerZoom->enabled());

    // An empty stored frame paints nothing and harms nothing.
    vs().lastFrame[2].clear();
    // The timer is armed by hand for panel 2 so that it paints with an empty frame, and the
    // earlier picture must stay.
    vs().zoomPanel = 2;
    vs().timerZoom->setEnabled(true);
    pump(Millis(100));
    EXPECT_EQ(shownColour(viewer(f)), 0x5A5A5Au);
}

// Frames from peer slot 3 follow into panel 3, and only the newest one shows; the own camera's
// frames go to panel 0.
TEST_F(Panels, AShownPanelFollowsItsSeatsFrames) {
    linkAll(12);
    ui::Form& f = open(3);
    sock().peerFrame(3, frame(0x010101));
    pump();
    sock().peerFrame(3, frame(0x020202));
    pump();
    EXPECT_EQ(shownColour(viewer(f)), 0x020202u);
    ui::Form& own = open(0);
    cam().capture(frame(0x030303));
    pump();
    EXPECT_EQ(shownColour(viewer(own)), 0x030303u);
}

// A right press never starts a drag, but a left press on the skin does.
TEST_F(Panels, OnlyTheLeftButtonDragsThePanel) {
    ui::Form& f = open(0);
    int drags = 0;
    f.moveWithMouse = [&] { ++drags; };
    ui::Control& face = *f.find("Skin");
    face.onMouseDown({ui::ButtonRight, 0, 10, 10});
    EXPECT_EQ(drags, 0);
    face.onMouseDown({ui::ButtonLeft, 0, 10, 10});
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(button(f, 0).toolTip(), "关闭");
    EXPECT_EQ(f.alpha(), 200) << "translucent, as every pop-up";
    // Only panel 0's close button carries the tip; panel 1's close button has none.
    EXPECT_TRUE(button(open(1), 0).toolTip().empty());
}

}  // namespace
}  // namespace mj::test
