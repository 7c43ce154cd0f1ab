// animated_gif_host_test.cpp: the animated picture control's frames as the
// window host draws them, scaled to the control with the system's halftone
// stretching (the small table shows the consecutive-wild animation at 0.78).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "anigif/gif_encoder.h"
#include "anigif/gif_player.h"
#include "platform/controls.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_platform.h"

namespace mj::platform::win32 {
namespace {

constexpr std::uint8_t Black = 0, White = 1, Clear = 2;
constexpr std::uint32_t Red = 0xFF0000;
constexpr int FormPx = 24;

// A one-frame GIF of the indices (top row first); index 2 is transparent.
std::vector<std::uint8_t> gifOf(int w, int h, const std::vector<std::uint8_t>& indices) {
    anigif::FrameRecord frame;
    frame.width = w;
    frame.height = h;
    frame.hasTransparency = true;
    frame.transparentIndex = Clear;
    anigif::Palette palette;
    palette.count = 4;
    palette.colors = {0x000000, 0xFFFFFF, 0x00FF00, 0x000000};
    return anigif::encodeFrameAsGif(frame, palette, indices);
}

std::vector<std::uint8_t> checker(int n) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out.push_back((x + y) % 2 ? White : Black);
    return out;
}

// Left half white, right half transparent.
std::vector<std::uint8_t> halfClear(int n) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out.push_back(x < n / 2 ? White : Clear);
    return out;
}

// The control `shown` pixels square at the top left of a red form, playing
// the picture; the form painted from scratch by the window host.
struct Shown {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(FormPx * FormPx);
    int size = 0;
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * FormPx + x] & 0xFFFFFF;
    }
};

struct Animation {
    Win32Clock clock;
    ui::Form form{"animation"};
    ui::Component& view = form.add<ui::Component>("animatedGif", "bombPlayer", -1);
    anigif::GifPlayer player{clock, view};
    Animation(int pictureSize, const std::vector<std::uint8_t>& indices, int shown) {
        form.move(0, 0, FormPx * 15, FormPx * 15);
        form.setBackColor({255, 0, 0});
        view.move(0, 0, shown * 15, shown * 15);
        EXPECT_TRUE(player.loadAnimatedGifArray(gifOf(pictureSize, pictureSize, indices)));
    }
};

Shown show(int pictureSize, const std::vector<std::uint8_t>& indices, int shown) {
    Animation a(pictureSize, indices, shown);
    Shown s;
    s.size = shown;
    FormHost::render(a.form, FormPx, FormPx, s.pixels.data());
    return s;
}

bool blend(std::uint32_t rgb, std::uint32_t a, std::uint32_t b) { return rgb != a && rgb != b; }

// Nearest-point scaling shows only the picture's own colours; halftone gives
// the points that cover black and white at once a grey.
TEST(AnimatedGifHost, ScaledFramesAreSmoothedAndUnscaledOnesCopied) {
    struct Case {
        const char* what;
        int picture, shown;
        bool blends;
    };
    for (const Case c : {Case{"shrunk", 8, 6, true}, Case{"enlarged", 2, 8, true}, Case{"own size", 8, 8, false}}) {
        const Shown s = show(c.picture, checker(c.picture), c.shown);
        int blended = 0;
        for (int y = 0; y < c.shown; ++y)
            for (int x = 0; x < c.shown; ++x) {
                EXPECT_NE(s.at(x, y), Red) << c.what << " " << x << "," << y << ": the picture covers its square";
                if (blend(s.at(x, y), 0x000000, 0xFFFFFF)) ++blended;
            }
        if (c.blends)
            EXPECT_GE(blended, c.shown * c.shown / 3) << c.what;
        else
            EXPECT_EQ(blended, 0) << c.what;
        EXPECT_EQ(s.at(c.shown, 0), Red) << c.what << ": nothing beyond the control";
    }
    const Shown same = show(8, checker(8), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(same.at(i, 3), (i + 3) % 2 ? 0xFFFFFFu : 0u) << i;
}

// Transparent points show the form behind; where the picture's edge falls
// inside a point, the two blend.
TEST(AnimatedGifHost, TransparentPointsShowWhatLiesBehindAndTheEdgeBlends) {
    // The edge falls in the middle of point 2 of 5.
    const Shown s = show(8, halfClear(8), 5);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(s.at(0, y), 0xFFFFFFu) << y;
        EXPECT_EQ(s.at(4, y), Red) << y;
        int blended = 0;
        for (int x = 1; x < 4; ++x)
            if (blend(s.at(x, y), 0xFFFFFF, Red)) ++blended;
        EXPECT_GE(blended, 1) << "row " << y << ": the edge is cut hard";
    }
}

// A window paints only what changed, rectangle by rectangle: a rectangle that
// cuts through the scaled frame gives the same points as a whole painting.
TEST(AnimatedGifHost, AFramePaintedPieceByPieceEqualsAWholePainting) {
    Animation a(8, halfClear(8), 5);
    a.view.move(2 * 15, 3 * 15, 17 * 15, 17 * 15);  // not on the form's grid of pieces
    std::vector<std::uint32_t> whole(FormPx * FormPx);
    FormHost::render(a.form, FormPx, FormPx, whole.data());
    BackBuffer pieces;
    pieces.resize(FormPx, FormPx);
    std::vector<RECT> rects;
    for (int y = 0; y < FormPx; y += 5)
        for (int x = 0; x < FormPx; x += 3) rects.push_back(RECT{x, y, x + 3, y + 5});
    pieces.paint(a.form, rects);
    int differ = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differ += (whole[i] & 0xFFFFFF) != (pieces.pixels()[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace mj::platform::win32
