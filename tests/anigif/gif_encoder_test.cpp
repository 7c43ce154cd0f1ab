// gif_encoder_test.cpp: the exact bytes of the one-frame GIF, and round trips.
#include "anigif/gif_encoder.h"

#include <gtest/gtest.h>

#include <random>

#include "anigif/frame_decoder.h"

namespace mj::anigif {
namespace {

// Sets only size and transparency; a negative index means no transparency and stores index 0, so
// the flag and the index never disagree.
FrameRecord frame(int w, int h, int transparent = -1) {
    FrameRecord f;
    f.width = w;
    f.height = h;
    f.hasTransparency = transparent >= 0;
    f.transparentIndex = uint8_t(transparent >= 0 ? transparent : 0);
    return f;
}

// Entry k gets 0x010203 times k + 1, so entry 0 is the bytes 1, 2, 3 and entry 3 is 4, 8, 12;
// entries from n on are not written here.
Palette palette(int n) {
    Palette p;
    p.count = uint16_t(n);
    for (int k = 0; k < n; ++k) p.colors[size_t(k)] = 0x010203u * uint32_t(k + 1);
    return p;
}

// The image descriptor is 10 bytes (separator, four 16-bit fields, packed byte), so this returns
// everything from the minimum code size byte to the end of the stream.
std::vector<uint8_t> afterDescriptor(const std::vector<uint8_t>& gif, size_t descriptorAt) {
    return {gif.begin() + long(descriptorAt + 10), gif.end()};
}

TEST(GifEncoder, ExactBytes) {
    struct Case {
        int w, h;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> tail;  // from the minimum code size to the trailer
    } cases[] = {
        {1, 1, {5}, {0x08, 0x04, 0x00, 0x0B, 0x04, 0x04, 0x00, 0x3B}},                       // 256, 5, 257
        {2, 2, {0, 1, 1, 1}, {0x08, 0x06, 0x00, 0x01, 0x04, 0x18, 0x18, 0x10, 0x00, 0x3B}},  // 256 0 1 259 257
    };
    // In the first case the codes 256, 5, 257 take 3 x 9 = 27 bits, packed low bit first into the
    // four bytes 00 0B 04 04 that follow the sub-block length 4.
    for (const auto& c : cases) {
        const auto gif = encodeFrameAsGif(frame(c.w, c.h), palette(256), c.pixels);
        // 781 is the 6-byte signature, the 7-byte screen descriptor and a 256-entry table of 768
        // bytes; with no transparency no control block is written, so the descriptor follows at
        // once.
        ASSERT_EQ(gif.size(), 781u + 10u + c.tail.size());
        EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
        EXPECT_EQ(gif[6], c.w);
        EXPECT_EQ(gif[8], c.h);
        // 0x87 sets the global-table flag with size field 7, that is 2^(7+1) = 256 entries.
        EXPECT_EQ(gif[10], 0x87);
        EXPECT_EQ(gif[781], 0x2C);
        // Left and top are 0, width and height fit in their low bytes, and a packed byte of 0
        // means no local table and no interlace.
        EXPECT_EQ(std::vector<uint8_t>(gif.begin() + 782, gif.begin() + 791),
                  (std::vector<uint8_t>{0, 0, 0, 0, uint8_t(c.w), 0, uint8_t(c.h), 0, 0}));
        EXPECT_EQ(afterDescriptor(gif, 781), c.tail);
    }
}

TEST(GifEncoder, TransparencyBlockAndShortPalette) {
    const auto gif = encodeFrameAsGif(frame(1, 1, 255), palette(4), std::vector<uint8_t>{5});
    // Label F9, size 4, packed 0x01 for the transparency flag, zero delay, index 0xFF and the
    // terminator; these 8 bytes push the descriptor to 789.
    EXPECT_EQ(std::vector<uint8_t>(gif.begin() + 781, gif.begin() + 789),
              (std::vector<uint8_t>{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(gif[789], 0x2C);
    EXPECT_EQ(gif[10], 0x87);  // still 256 entries
    // Entry 0 sits at byte 13 and entry 3 at byte 22; every slot past the fourth is written as
    // zeros.
    EXPECT_EQ(std::vector<uint8_t>(gif.begin() + 13, gif.begin() + 16), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(gif.begin() + 22, gif.begin() + 25), (std::vector<uint8_t>{4, 8, 12}));
    for (size_t i = 25; i < 781; ++i) ASSERT_EQ(gif[i], 0) << i;
}

TEST(GifEncoder, NothingForAnEmptyFrame) {
    EXPECT_TRUE(encodeFrameAsGif(frame(0, 5), palette(4), {}).empty());
    EXPECT_TRUE(encodeFrameAsGif(frame(5, 0), palette(4), {}).empty());
    // 16 pixels are due and 15 given, and a size mismatch also yields no output.
    EXPECT_TRUE(encodeFrameAsGif(frame(4, 4), palette(4), std::vector<uint8_t>(15)).empty());
}

TEST(GifEncoder, LargeFramesRoundTrip) {
    struct Case {
        int w, h, colors, run;
    } cases[] = {{300, 300, 256, 1}, {640, 480, 16, 9}, {1000, 3, 2, 1}, {129, 77, 256, 400}};
    std::mt19937 rng(9);
    for (const auto& c : cases) {
        std::vector<uint8_t> px(size_t(c.w * c.h));
        // Index 0 always draws a new value, so px[i - 1] is never read before the start; a run
        // above 1 repeats each value run times.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (i % size_t(c.run) == 0) ? uint8_t(rng() % unsigned(c.colors)) : px[i - 1];
        const auto gif = encodeFrameAsGif(frame(c.w, c.h), palette(256), px);
        const DecodedGif d = decodeGif(gif);
        ASSERT_EQ(d.cells.size(), 1u);
        EXPECT_EQ(d.cells[0].result, LzwEnd::Complete);
        EXPECT_EQ(d.cells[0].indices, px) << c.w << "x" << c.h;
        // Every full sub-block holds 254 bytes.
        EXPECT_EQ(gif[792], c.w * c.h > 300 ? 254 : gif[792]);
    }
}

// The code stream of the one frame, read with the widths the format gives
// them: after a clear, 255 codes of 9 bits, 512 of 10, 1024 of 11 and then
// 12 bits. The table is full once code 4095 has been given out, so the clear
// comes as the 3840th code after the one before, still 12 bits wide.
TEST(GifEncoder, TheTableIsClearedRightAfterItsLastCodeIsGivenOut) {
    std::mt19937 rng(3);
    std::vector<uint8_t> px(300 * 300);
    for (auto& p : px) p = uint8_t(rng());
    const auto gif = encodeFrameAsGif(frame(300, 300), palette(256), px);
    // A 256-colour table gives minimum code size 8, and the first sub-block length sits at 792.
    ASSERT_EQ(gif[791], 8);
    std::vector<uint8_t> data;
    // Joins the payloads of the length-led sub-blocks up to the zero-length terminator; at()
    // throws instead of reading past the end if none is found.
    for (size_t at = 792; gif.at(at) != 0; at += gif[at] + 1u)
        data.insert(data.end(), &gif[at + 1], &gif[at + 1 + gif[at]]);
    uint64_t bitPos = 0;
    // Codes are packed least significant bit first across bytes, as GIF stores them.
    auto read = [&](int width) {
        int code = 0;
        for (int b = 0; b < width; ++b, ++bitPos) code |= ((data.at(bitPos / 8) >> (bitPos % 8)) & 1) << b;
        return code;
    };
    ASSERT_EQ(read(9), 256);
    // Two rounds check that the width restarts at 9 after a clear and that the second table fills
    // the same way.
    for (int round = 0; round < 2; ++round) {
        int width = 9;
        for (int j = 0; j < 3839; ++j) {
            // 255 + 512 + 1024 = 1791 codes come before 12 bits, leaving 2048 at 12 bits to reach
            // the 3839 codes before the clear.
            if (j == 255 || j == 767 || j == 1791) ++width;
            ASSERT_NE(read(width), 256) << "round " << round << " code " << j;
        }
        ASSERT_EQ(read(12), 256) << "round " << round;
    }
}

}  // namespace
}  // namespace mj::anigif
