// gif_parser_test.cpp: the block walk on hand-made streams.
#include "anigif/gif_parser.h"

#include <gtest/gtest.h>

#include "anigif/gif_builder.h"

namespace mj::anigif {
namespace {

using testing::Bytes;
using testing::GifBuilder;
using testing::greyPalette;

// Index 1 by default, which every table of two or more entries covers.
std::vector<uint8_t> fill(int w, int h, uint8_t v = 1) { return std::vector<uint8_t>(size_t(w) * size_t(h), v); }

// A 10 x 20 frame at (5, 5) under a screen that claims 500 x 500, with the signature swapped in.
Bytes oneFrame(std::string sig = "GIF89a") {
    return GifBuilder(sig, 500, 500).screen(greyPalette(4), 2).image(5, 5, 10, 20, fill(10, 20), 2).end();
}

TEST(GifParser, SignatureIgnoresLetterCase) {
    struct Case {
        const char* sig;
        bool accepted;
    } cases[] = {{"GIF89a", true},  {"gif87a", true},  {"GIF89A", true}, {"GiF87a", true},
                 {"GIF88a", false}, {"PNG89a", false}, {"GIF8", false}};
    // Accepted signatures must yield the one frame and rejected ones no frame at all; GIF88a fails
    // on its version and GIF8 on its length.
    for (const auto& c : cases) {
        const ParsedGif g = parseGif(oneFrame(c.sig));
        EXPECT_EQ(g.frames.size(), c.accepted ? 1u : 0u) << c.sig;
        if (!c.accepted) {
            EXPECT_EQ(g.end, ParseEnd::BadSignature) << c.sig;
        }
    }
    // Three bytes and no bytes both count as a bad signature rather than as cut-off data.
    EXPECT_EQ(parseGif(Bytes{'G', 'I', 'F'}).end, ParseEnd::BadSignature);
    EXPECT_EQ(parseGif(Bytes{}).end, ParseEnd::BadSignature);
}

TEST(GifParser, LogicalSizeIsUnionOfFrames) {
    // The screen fields say 500 x 500; only the frames count.
    ParsedGif g = parseGif(oneFrame());
    // 15 = left 5 + width 10 and 25 = top 5 + height 20, the right and bottom edges of the one
    // frame.
    EXPECT_EQ(g.width, 15);
    EXPECT_EQ(g.height, 25);

    g = parseGif(GifBuilder("GIF89a", 1, 1)
                     .screen(greyPalette(4), 2)
                     .image(0, 0, 10, 10, fill(10, 10), 2)
                     .image(20, 0, 5, 30, fill(5, 30), 2)
                     .end());
    ASSERT_EQ(g.frames.size(), 2u);
    // The second frame reaches x 20 + 5 = 25 and y 30; the first frame lies inside that.
    EXPECT_EQ(g.width, 25);
    EXPECT_EQ(g.height, 30);
    EXPECT_EQ(g.end, ParseEnd::Trailer);
}

TEST(GifParser, GraphicControlFields) {
    struct Case {
        int disposal, delayCs, transparent;
        bool firstFrame;
        Disposal wantDisposal;
    } cases[] = {
        {3, 7, -1, true, Disposal::Unspecified},  // "restore previous" has nothing to restore on frame 1
        {3, 7, -1, false, Disposal::Previous},    {2, 0, 5, false, Disposal::Background},
        {5, 1, -1, false, Disposal::Unspecified},  // reserved values
        {7, 1, -1, true, Disposal::Unspecified},  {1, 65535, 255, true, Disposal::Keep},
    };
    for (const auto& c : cases) {
        GifBuilder b;
        b.screen(greyPalette(4), 2);
        // An earlier image makes the tested frame not the first, which lets disposal 3 become
        // Previous.
        if (!c.firstFrame) b.image(0, 0, 2, 2, fill(2, 2), 2);
        b.gce(c.disposal, c.delayCs, c.transparent).image(0, 0, 2, 2, fill(2, 2), 2);
        const ParsedGif g = parseGif(b.end());
        ASSERT_FALSE(g.frames.empty());
        const FrameRecord& f = g.frames.back();
        EXPECT_EQ(f.disposal, c.wantDisposal) << c.disposal;
        // The delay is read in centiseconds and stored in milliseconds, so 65535 becomes 655350.
        EXPECT_EQ(f.delayMs, c.delayCs * 10);
        EXPECT_EQ(f.hasTransparency, c.transparent >= 0);
        // Without transparency the stored index is 0.
        EXPECT_EQ(f.transparentIndex, c.transparent >= 0 ? c.transparent : 0);
    }
}

TEST(GifParser, NothingCarriesToTheNextImageAndASecondControlBlockReplacesTheFirst) {
    const ParsedGif g = parseGif(GifBuilder()
                                     .screen(greyPalette(4), 2)
                                     .gce(1, 50, 2)
                                     .gce(2, 9, -1)
                                     .image(0, 0, 2, 2, fill(2, 2), 2)
                                     .image(0, 0, 2, 2, fill(2, 2), 2)
                                     .end());
    ASSERT_EQ(g.frames.size(), 2u);
    // The second control block wins: its delay 9 gives 90 ms, its disposal 2 is Background, and
    // its lack of transparency drops the first block's index 2.
    EXPECT_EQ(g.frames[0].delayMs, 90);
    EXPECT_EQ(g.frames[0].disposal, Disposal::Background);
    EXPECT_FALSE(g.frames[0].hasTransparency);
    // The second image has no control block of its own, so it gets zero delay, Unspecified
    // disposal and no transparency.
    EXPECT_EQ(g.frames[1].delayMs, 0);
    EXPECT_EQ(g.frames[1].disposal, Disposal::Unspecified);
    EXPECT_FALSE(g.frames[1].hasTransparency);
}

TEST(GifParser, ControlBlockFieldsStandWhereTheFormatPutsThemWhateverItsSizeByte) {
    // The packed byte, the delay and the index are read at their places in a
    // 4-byte block; the sub-blocks are skipped from the byte after the index.
    const Bytes image = GifBuilder().screen(greyPalette(4), 2).image(0, 0, 2, 2, fill(2, 2), 2).end();
    // 13 bytes of header and screen descriptor plus a 4-colour table of 12 bytes; the block under
    // test is spliced in just before the image descriptor.
    const Bytes head(image.begin(), image.begin() + 13 + 12), rest(image.begin() + 13 + 12, image.end());
    struct Case {
        const char* name;
        Bytes block;
        std::size_t frames;
        int delayMs;
        bool transparent;
    } cases[] = {
        {"size 4", {0x21, 0xF9, 4, 0x09, 3, 0, 1, 0}, 1, 30, true},
        {"size 6, zeros after the fields", {0x21, 0xF9, 6, 0x09, 3, 0, 1, 0, 0, 0}, 1, 30, true},
        // The byte after the index is read as a sub-block of 5 bytes.
        {"size 6, data after the fields",
         {0x21, 0xF9, 6, 0x08, 3, 0, 1, 5, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0},
         1,
         30,
         false},
        // The index is the image separator, and the walk ends inside the descriptor.
        {"size 2", {0x21, 0xF9, 2, 0x09, 3, 0}, 0, 0, false},
    };
    // Packed 0x09 is disposal 2 with the transparency flag and 0x08 the same disposal without it;
    // the delay of 3 centiseconds reads as 30 ms.
    for (const auto& c : cases) {
        Bytes b = head;
        b.insert(b.end(), c.block.begin(), c.block.end());
        b.insert(b.end(), rest.begin(), rest.end());
        const ParsedGif g = parseGif(b);
        ASSERT_EQ(g.frames.size(), c.frames) << c.name;
        // With no frame there are no fields to check.
        if (c.frames == 0) continue;
        EXPECT_EQ(g.frames[0].delayMs, c.delayMs) << c.name;
        EXPECT_EQ(g.frames[0].hasTransparency, c.transparent) << c.name;
        EXPECT_EQ(g.frames[0].disposal, Disposal::Background) << c.name;
    }
}

TEST(GifParser, AnApplicationBlockIsSkippedFromAfterItsIdentifier) {
    const Bytes image = GifBuilder().screen(greyPalette(4), 2).image(0, 0, 2, 2, fill(2, 2), 2).end();
    // Same split as above: each block goes between the colour table and the image.
    const Bytes head(image.begin(), image.begin() + 13 + 12), rest(image.begin() + 13 + 12, image.end());
    struct Case {
        const char* name;
        Bytes block;
        std::size_t frames;
    } cases[] = {
        {"no identifier, one sub-block", {0x21, 0xFF, 0, 2, 'a', 'b', 0}, 1},
        {"short identifier", {0x21, 0xFF, 3, 'X', 'Y', 'Z', 1, 7, 0}, 1},
        {"loop block without its count", {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0}, 1},
    };
    // A size byte of 0 gives an empty identifier before the 2-byte sub-block; size 3 skips XYZ,
    // then the 1-byte sub-block; NETSCAPE2.0 ends at once with no count.
    for (const auto& c : cases) {
        Bytes b = head;
        b.insert(b.end(), c.block.begin(), c.block.end());
        b.insert(b.end(), rest.begin(), rest.end());
        const ParsedGif g = parseGif(b);
        EXPECT_EQ(g.frames.size(), c.frames) << c.name;
        // None of these blocks carries a count, so loops stays 0.
        EXPECT_EQ(g.loops, 0) << c.name;
    }
}

TEST(GifParser, NetscapeLoopCount) {
    struct Case {
        std::string id;
        int count;
        int want;
    } cases[] = {{"NETSCAPE2.0", 0, 0},
                 {"NETSCAPE2.0", 0xFFFF, 65535},
                 {"netscape2.0", 3, 3},
                 {"ANIMEXTS1.0", 3, 0},
                 {"NETSCAPE2.", 3, 0}};
    // The identifier matches whatever its letter case; another application's name or the
    // 10-character NETSCAPE2. leaves loops at 0, and the full 16-bit count passes through
    // unchanged.
    for (const auto& c : cases) {
        const ParsedGif g = parseGif(
            GifBuilder().screen(greyPalette(4), 2).netscape(c.count, c.id).image(0, 0, 2, 2, fill(2, 2), 2).end());
        ASSERT_EQ(g.frames.size(), 1u) << c.id;
        EXPECT_EQ(g.loops, c.want) << c.id;
    }
    // Control block before the loop block, as some encoders write them.
    const ParsedGif g =
        parseGif(GifBuilder().screen(greyPalette(4), 2).gce(0, 5).netscape(4).image(0, 0, 2, 2, fill(2, 2), 2).end());
    // The control block still applies to the image after the loop block: 5 centiseconds gives 50
    // ms.
    EXPECT_EQ(g.loops, 4);
    EXPECT_EQ(g.frames.at(0).delayMs, 50);
}

TEST(GifParser, OtherExtensionsAndStrayZerosAreSkipped) {
    // Comment, plain-text and unknown labels are each skipped over their sub-blocks, and the loose
    // zero bytes between blocks are passed over without ending the walk.
    const ParsedGif g = parseGif(GifBuilder()
                                     .screen(greyPalette(4), 2)
                                     .extension(0xFE, "a comment")
                                     .raw({0, 0})
                                     .extension(0x01, "plain text here")
                                     .extension(0x42, "unknown")
                                     .image(0, 0, 2, 2, fill(2, 2), 2)
                                     .end());
    EXPECT_EQ(g.frames.size(), 1u);
    EXPECT_EQ(g.end, ParseEnd::Trailer);
}

TEST(GifParser, AnyOtherByteEndsTheStream) {
    Bytes b = GifBuilder()
                  .screen(greyPalette(4), 2)
                  .image(0, 0, 2, 2, fill(2, 2), 2)
                  .raw({0x42})
                  .image(0, 0, 2, 2, fill(2, 2), 2)
                  .end();
    // 0x42 where a block introducer is due stops the walk, so the image after it is not counted.
    EXPECT_EQ(parseGif(b).frames.size(), 1u);
}

TEST(GifParser, ColourTables) {
    const ParsedGif g = parseGif(GifBuilder()
                                     .screen({0x112233, 0x445566}, 1)
                                     .image(0, 0, 2, 2, fill(2, 2, 0), 2)
                                     .image(0, 0, 2, 2, fill(2, 2, 0), 2, {0xAABBCC, 1, 2, 3}, 2)
                                     .image(0, 0, 2, 2, fill(2, 2, 0), 3, greyPalette(8), 3)
                                     .end());
    ASSERT_EQ(g.frames.size(), 3u);
    ASSERT_EQ(g.palettes.size(), 3u);
    // Frame 0 uses the global table as palette 0, and each local table adds the next palette in
    // order.
    EXPECT_EQ(g.frames[0].palette, 0);
    EXPECT_EQ(g.frames[1].palette, 1);
    EXPECT_EQ(g.frames[2].palette, 2);
    EXPECT_EQ(g.palettes[0].count, 2);
    EXPECT_EQ(g.palettes[0].colors[1], 0x445566u);
    // Entries past the count of 2 read as 0.
    EXPECT_EQ(g.palettes[0].colors[2], 0u);
    EXPECT_EQ(g.palettes[1].colors[0], 0xAABBCCu);
    // The third frame's local table has size field 3, so 2^3 = 8 entries.
    EXPECT_EQ(g.palettes[2].count, 8);
}

TEST(GifParser, ImageWithoutAnyColourTableRefusesTheWholeStream) {
    const ParsedGif g = parseGif(GifBuilder()
                                     .screen()
                                     .image(0, 0, 2, 2, fill(2, 2), 2, greyPalette(4), 2)
                                     .image(0, 0, 2, 2, fill(2, 2), 2)
                                     .end());
    // The first image has its own table, yet the second, with neither a local nor a global table,
    // makes the parser drop every frame.
    EXPECT_TRUE(g.frames.empty());
    EXPECT_EQ(g.end, ParseEnd::NoColourTable);
}

TEST(GifParser, CutOffDataKeepsTheCompletedFrames) {
    GifBuilder b;
    b.screen(greyPalette(4), 2);
    for (int i = 0; i < 3; ++i) b.image(0, 0, 4, 4, fill(4, 4), 2);
    const Bytes full = b.end();
    // Where the third image separator sits.
    size_t third = 0;
    // Searching back from before the trailer, the first 0x2C found is taken as the third image
    // separator.
    for (size_t i = full.size() - 2, seen = 0; i > 0; --i)
        if (full[i] == 0x2C && ++seen == 1) {
            third = i;
            break;
        }
    ASSERT_GT(third, 0u);
    // Five bytes past the separator ends the stream midway through the 10-byte descriptor, so only
    // the first two frames are kept.
    const ParsedGif g = parseGif(std::span(full).first(third + 5));  // inside the descriptor
    EXPECT_EQ(g.frames.size(), 2u);
    EXPECT_EQ(g.end, ParseEnd::EndOfData);

    // Cut inside the first image's data: the frame counts, clamped to the data.
    const size_t cut = full.size() - 20;
    const ParsedGif h = parseGif(std::span(full).first(cut));
    // Whatever frames are kept must have their chunks end at or before the cut.
    for (const FrameRecord& f : h.frames) EXPECT_LE(f.chunkStart + f.chunkLength, cut);

    // The global table ending on the very last byte counts as cut short.
    Bytes tableOnly = GifBuilder().screen(greyPalette(256), 8).b;
    // .b takes the builder's bytes without end(), so nothing, not even a trailer, follows the
    // 768-byte table.
    EXPECT_EQ(parseGif(tableOnly).end, ParseEnd::EndOfData);
}

TEST(GifParser, TwelveFramesAndImageRecords) {
    GifBuilder b;
    b.screen(greyPalette(4), 2);
    // Frame i sits at left i, odd frames are interlaced, and none has a local table.
    for (int i = 0; i < 12; ++i) b.image(i, 0, 3, 2, fill(3, 2), 2, {}, 0, i % 2 == 1);
    const Bytes bytes = b.end();
    const ParsedGif g = parseGif(bytes);
    ASSERT_EQ(g.frames.size(), 12u);
    EXPECT_TRUE(g.frames[1].interlaced);
    EXPECT_FALSE(g.frames[2].interlaced);
    EXPECT_EQ(g.frames[11].left, 11);
    // chunkStart points at the frame's 0x2C separator, and the chunk runs through the zero byte
    // that ends its data; the minimum code size 2 is recorded too.
    EXPECT_EQ(bytes[g.frames[4].chunkStart], 0x2C);
    EXPECT_EQ(g.frames[4].minCodeSize, 2);
    EXPECT_EQ(bytes[g.frames[4].chunkStart + g.frames[4].chunkLength - 1], 0);  // data terminator
}

// A right edge of 16383 + 1 = 16384 passes the side cap and 16384 + 1 fails it; 16384 x 2000 =
// 32,768,000 pixels fails on area; width 0 at the origin leaves the picture with no area.
TEST(GifParser, GeometryBeyondTheLimitsIsRefused) {
    struct Case {
        int left, top, w, h;
        ParseEnd want;
    } cases[] = {
        {65535, 65535, 65535, 65535, ParseEnd::TooLarge},
        {16384, 0, 1, 1, ParseEnd::TooLarge},
        {0, 0, 16384, 2000, ParseEnd::TooLarge},  // passes the side cap, not the pixel cap
        {16383, 0, 1, 1, ParseEnd::Trailer},
        {4, 4, 0, 0, ParseEnd::Trailer},  // a zero-size frame in a picture that has area
        {0, 0, 0, 7, ParseEnd::EmptyPicture},
    };
    for (const auto& c : cases) {
        // Tiny data: the parser must not care how many pixels the data holds.
        const Bytes b = GifBuilder().screen(greyPalette(4), 2).image(c.left, c.top, c.w, c.h, {}, 2).end();
        const ParsedGif g = parseGif(b);
        EXPECT_EQ(g.end, c.want) << c.left << "," << c.w;
        // Any refusal drops all frames; only the Trailer cases keep theirs.
        EXPECT_EQ(g.frames.empty(), c.want != ParseEnd::Trailer);
    }
    Limits few;
    few.maxFrames = 2;
    GifBuilder b;
    b.screen(greyPalette(4), 2);
    for (int i = 0; i < 3; ++i) b.image(0, 0, 1, 1, fill(1, 1), 2);
    // Three frames against a maximum of 2 refuse the stream as TooLarge.
    EXPECT_EQ(parseGif(b.end(), few).end, ParseEnd::TooLarge);
}

}  // namespace
}  // namespace mj::anigif
