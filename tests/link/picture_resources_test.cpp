// picture_resources_test.cpp: the picture-id tables, the resource loader, the
// in-memory decoder, and the generated artwork against the numbers and sizes
// the table relies on.
#include "link/picture_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/sim/sim_picture_decoder.h"
#include "platform/sim/sim_resources.h"

namespace mj::link {
namespace {

using platform::PictureError;
using platform::sim::SimPictureDecoder;
using platform::sim::SimResources;

// 3 x 2, global table red, green, blue, black; black (3) is transparent.
// Pixels: red green blue / black red green.
const std::uint8_t TinyGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xFF,
                                0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                0x01, 0x00, 0x00, 0x03, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00,
                                0x00, 0x08, 0x08, 0x00, 0x01, 0x04, 0x10, 0x30, 0x40, 0x60, 0x40, 0x00, 0x3B};

// Builds the string with an explicit length from sizeof, so embedded zero bytes are kept.
std::string tinyGif() { return std::string(reinterpret_cast<const char*>(TinyGif), sizeof TinyGif); }

// SOI, then a baseline frame header: 5 wide, 3 high.
std::string tinyJpeg() {
    const std::uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x0B,
                                  0x08, 0x00, 0x03, 0x00, 0x05, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
    // Each call returns a fresh copy, so the failure cases below can cut or patch their own copy
    // without touching other tests.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// ------------------------------------------------------------ tables

TEST(PictureTables, EveryTableAtBothScales) {
    using Pick = std::string (*)(const PictureTables&);
    // Each case pairs a scale with a function that picks one table entry, and gives the id string
    // that entry must hold.
    struct Case {
        const char* name;
        double scale;
        Pick pick;
        const char* expected;
    };
    // anNiuPic[0] is 101 at both scales, while [2] and [19] move from 103 and 120 to 381 and 398
    // in the small set. facePic[9] is 200, and from index 10 the face ids start at 401 at either
    // scale.
    const Case cases[] = {
        {"send", 1.0, [](const PictureTables& t) { return t.anNiuPic[0]; }, "101"},
        {"send small", 0.78125, [](const PictureTables& t) { return t.anNiuPic[0]; }, "101"},
        {"send hover small", 0.78125, [](const PictureTables& t) { return t.anNiuPic[1]; }, "102"},
        {"chat", 1.0, [](const PictureTables& t) { return t.anNiuPic[2]; }, "103"},
        {"chat small", 0.78125, [](const PictureTables& t) { return t.anNiuPic[2]; }, "381"},
        {"exit hover", 1.0, [](const PictureTables& t) { return t.anNiuPic[19]; }, "120"},
        {"exit hover small", 0.78125, [](const PictureTables& t) { return t.anNiuPic[19]; }, "398"},
        // the scale test is exact: anything but 1.0 takes the small set
        {"chat near 1", 0.999, [](const PictureTables& t) { return t.anNiuPic[2]; }, "381"},
        {"first tile", 0.78125, [](const PictureTables& t) { return t.tilePic[0]; }, "201"},
        {"big back", 1.0, [](const PictureTables& t) { return t.tilePic[151]; }, "352"},
        {"last tile", 1.0, [](const PictureTables& t) { return t.tilePic[179]; }, "380"},
        {"face 9", 1.0, [](const PictureTables& t) { return t.facePic[9]; }, "200"},
        {"face 10", 1.0, [](const PictureTables& t) { return t.facePic[10]; }, "401"},
        {"face 10 small", 0.78125, [](const PictureTables& t) { return t.facePic[10]; }, "401"},
        {"face 19", 0.78125, [](const PictureTables& t) { return t.facePic[19]; }, "410"},
        {"operation 17", 1.0, [](const PictureTables& t) { return t.operationPic[17]; }, "158"},
        {"dice 15", 1.0, [](const PictureTables& t) { return t.dicePic[15]; }, "176"},
        {"caption 8", 1.0, [](const PictureTables& t) { return t.captionPic[8]; }, "190"},
        {"dialog 7", 1.0, [](const PictureTables& t) { return t.dialogPic[7]; }, "137"},
        {"compass 3", 1.0, [](const PictureTables& t) { return t.compassPic[3]; }, "129"},
        {"panel 5", 0.78125, [](const PictureTables& t) { return t.panelPic[5]; }, "875"},
        {"imCmd 15", 1.0, [](const PictureTables& t) { return t.imCmdPic[15]; }, "865"},
        {"sezi 5", 1.0, [](const PictureTables& t) { return t.seziPic[5]; }, "605"},
    };
    // A fresh table for each case, so no entry carries over from an earlier scale.
    for (const Case& c : cases) {
        PictureTables t;
        initPictureIdTables(t, c.scale);
        EXPECT_EQ(c.pick(t), c.expected) << c.name;
    }
}

// ------------------------------------------------------------ decoder

TEST(SimPictureDecoder, DecodesGifPixelsWithTransparency) {
    SimPictureDecoder decoder;
    const auto result = decoder.decode(tinyGif());
    // toString of the error puts the reason for a failed decode into the failure message.
    ASSERT_TRUE(result) << platform::toString(result.error);
    ASSERT_EQ(result.picture->width, 3);
    ASSERT_EQ(result.picture->height, 2);
    // Pixels come out row by row as 0xAARRGGBB. The transparent index decodes to all zero, alpha
    // included, and opaque colours carry alpha 0xFF.
    const std::vector<std::uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                 0x00000000, 0xFFFF0000, 0xFF00FF00};
    EXPECT_EQ(result.picture->pixels, expected);
}

// Only the size from the frame header is checked here, not pixels.
TEST(SimPictureDecoder, ReadsJpegSize) {
    SimPictureDecoder decoder;
    const auto result = decoder.decode(tinyJpeg());
    ASSERT_TRUE(result);
    EXPECT_EQ(result.picture->width, 5);
    EXPECT_EQ(result.picture->height, 3);
}

TEST(SimPictureDecoder, ReportsWhyItFailed) {
    std::string truncatedJpeg = tinyJpeg().substr(0, 12);
    std::string hugeJpeg = tinyJpeg();
    hugeJpeg[15] = static_cast<char>(0x40);  // width 0x4005
    std::string badGif = tinyGif().substr(0, 20);
    struct Case {
        const char* name;
        std::string bytes;
        PictureError error;
    };
    // The error tells the cases apart: Empty for no bytes, Unrecognised for anything not
    // identified as GIF or JPEG (the PNG signature included), Corrupt for a known kind cut short,
    // and TooLarge for a size over the decoder's limit.
    const Case cases[] = {
        {"empty", "", PictureError::Empty},
        {"text", "hello, this is no picture", PictureError::Unrecognised},
        {"png", "\x89PNG\r\n\x1a\n", PictureError::Unrecognised},
        {"truncated gif", badGif, PictureError::Corrupt},
        {"truncated jpeg", truncatedJpeg, PictureError::Corrupt},
        {"huge jpeg", hugeJpeg, PictureError::TooLarge},
    };
    SimPictureDecoder decoder;
    for (const Case& c : cases) {
        const auto result = decoder.decode(c.bytes);
        // A failed result converts to false and carries its reason in error.
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name << ": " << platform::toString(result.error);
    }
}

// ------------------------------------------------------------ loader

struct ResourcePictureLoader : ::testing::Test {
    // The loader reads from resources and decodes through decoder. Both count their work, which
    // DecodesEachResourceOnce checks.
    SimResources resources;
    SimPictureDecoder decoder;
    PictureLoader loader{resources, decoder};
    ui::Image target{"MJ_Image", 0};
    void SetUp() override {
        // 870 holds JPEG bytes under type GIF, as the skins do, and 999 holds bytes no decoder
        // recognises.
        resources.add(205, "GIF", tinyGif());
        resources.add(870, "GIF", tinyJpeg());
        resources.add(999, "GIF", "not a picture");
    }
};

TEST_F(ResourcePictureLoader, SetsThePictureAndNamesItsNumber) {
    // The id may be given as a string or an int, and the decoded picture records the number it
    // came from.
    EXPECT_TRUE(loadPictureFromResource(loader, "205", "GIF", target));
    ASSERT_NE(target.picture(), nullptr);
    EXPECT_EQ(target.picture()->resourceId, 205);
    EXPECT_EQ(target.picture()->width, 3);
    // JPEG skins live under the same type.
    EXPECT_TRUE(loadPictureFromResource(loader, 870, "gif", target));
    EXPECT_EQ(target.picture()->resourceId, 870);
}

TEST_F(ResourcePictureLoader, FailureKeepsThePreviousPicture) {
    ASSERT_TRUE(loadPictureFromResource(loader, "205", "GIF", target));
    const ui::PictureRef before = target.picture();
    // Each id fails: 865 is not stored, 999 does not decode, and the rest are not plain decimal
    // numbers in range (empty, a trailing letter, negative, too large, a trailing space). None of
    // them replaces the picture already set.
    for (const char* id : {"865", "999", "", "20x", "-5", "99999999999", "205 "}) {
        EXPECT_FALSE(loadPictureFromResource(loader, id, "GIF", target)) << '"' << id << '"';
        EXPECT_EQ(target.picture(), before) << '"' << id << '"';
    }
    // A stored id under the wrong type fails the same way.
    EXPECT_FALSE(loadPictureFromResource(loader, 205, "JPG", target));
    EXPECT_EQ(target.picture(), before);
}

// Ten successful loads into two images and five misses on 865 cost only two resource reads (one
// for 205, one for 865) and one decode. Both hits and misses are cached, and both images end up
// holding the same picture object.
TEST_F(ResourcePictureLoader, DecodesEachResourceOnce) {
    ui::Image other{"MJ_Image", 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(loadPictureFromResource(loader, 205, "GIF", target));
        EXPECT_TRUE(loadPictureFromResource(loader, 205, "GIF", other));
        EXPECT_FALSE(loadPictureFromResource(loader, 865, "GIF", other));
    }
    EXPECT_EQ(resources.reads(), 2);
    EXPECT_EQ(decoder.decodes(), 1);
    EXPECT_EQ(target.picture(), other.picture());  // one shared picture
}

// ------------------------------------------------------------ generated artwork

#ifdef MJ_ART_DIR
struct ResourceArtwork : ::testing::Test {
    // The artwork script is parsed once into a function-local static, which every test of this
    // fixture then shares.
    static SimResources& resources() {
        static SimResources r = [] {
            SimResources s;
            s.loadScript(std::string(MJ_ART_DIR) + "/resources.rc");
            return s;
        }();
        return r;
    }
    SimPictureDecoder decoder;
    PictureLoader loader{resources(), decoder};
    // Always asks for type GIF, the type every picture is stored under, the JPEG skins included.
    platform::DecodedPicture load(int id) { return loader.load(id, "GIF"); }
};

// Collects every picture number the client loads, as ranges plus 420, 450 and 451. Each must exist
// and decode, while 865 and 121 must be absent.
TEST_F(ResourceArtwork, EveryNumberTheClientLoadsIsThereAndDecodes) {
    std::vector<int> ids;
    auto range = [&](int first, int last) {
        for (int i = first; i <= last; ++i) ids.push_back(i);
    };
    range(101, 120);
    range(126, 137);
    range(141, 158);
    range(161, 176);
    range(182, 200);
    range(201, 380);
    range(381, 398);
    range(401, 410);
    range(600, 605);
    range(850, 864);
    range(870, 875);
    range(1001, 1052);
    ids.insert(ids.end(), {420, 450, 451});
    for (int id : ids) {
        const auto r = load(id);
        EXPECT_TRUE(r) << id << ": " << platform::toString(r.error);
    }
    EXPECT_FALSE(load(865)) << "865 must not exist";
    // 121 lies in the gap between the ranges 101–120 and 126–137.
    EXPECT_FALSE(load(121));
}

TEST_F(ResourceArtwork, PicturesHaveTheSizesTheirPlacesUse) {
    struct Case {
        int id;
        int w, h;
    };
    // Small-set sizes follow from full-size ones at 0.78125, for example 60 x 30 for 103 becomes
    // 46.875 x 23.4, stored as 47 x 23 for 381.
    const Case cases[] = {
        {101, 50, 30},     {103, 60, 30},    {120, 60, 30},    {381, 47, 23},    {398, 47, 23},    {141, 50, 71},
        {155, 50, 71},     {158, 50, 71},    {130, 70, 29},    {132, 70, 29},    {134, 64, 26},    {137, 64, 26},
        {600, 24, 24},     {850, 16, 14},    {864, 16, 14},    {420, 150, 143},  {450, 54, 31},    {451, 54, 31},
        {870, 175, 138},   {871, 276, 215},  {872, 434, 341},  {873, 137, 108},  {874, 216, 168},  {875, 339, 266},
        {1001, 1024, 768}, {1002, 800, 600}, {1005, 41, 49},   {1018, 41, 57},   {1003, 124, 107}, {1025, 46, 220},
        {1031, 320, 180},  {1032, 220, 365}, {1033, 220, 330}, {1034, 16, 16},   {1039, 16, 16},   {1040, 70, 29},
        {1042, 91, 35},    {1047, 640, 480}, {1048, 655, 454}, {1049, 320, 180}, {1024, 320, 180}, {1050, 16, 16},
        {1023, 66, 96},    {1051, 66, 78},   {1052, 66, 96},
    };
    for (const Case& c : cases) {
        const auto r = load(c.id);
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(r.picture->width, c.w) << c.id;
        EXPECT_EQ(r.picture->height, c.h) << c.id;
    }
}

// Each view's set shares one size for faces and lying back; upright sets are
// taller than wide, the side views wider than tall; standing backs of the
// side views are tall (a tile seen from its side).
TEST_F(ResourceArtwork, TileSetsHaveOneShapePerView) {
    // Five sets of 36 pictures start at 201, so set s spans 201 + 36s to 236 + 36s, and set 4 ends
    // at 380.
    for (int set = 0; set < 5; ++set) {
        const auto face = load(201 + set * 36);  // 東 of the set
        ASSERT_TRUE(face);
        // Sets 1 and 3 must be wider than tall; the other sets must be taller than wide.
        const bool wide = set == 1 || set == 3;
        EXPECT_EQ(face.picture->width > face.picture->height, wide) << "set " << set;
        for (int place = 0; place < 36; ++place) {
            // Place 7 (id 208 + 36 x set) is the standing back, checked separately after the loop.
            if (place == 7) continue;  // the standing back has its own shape
            const auto p = load(201 + set * 36 + place);
            ASSERT_TRUE(p) << set << "/" << place;
            EXPECT_EQ(p.picture->width, face.picture->width) << set << "/" << place;
            EXPECT_EQ(p.picture->height, face.picture->height) << set << "/" << place;
        }
        const auto standing = load(208 + set * 36);
        ASSERT_TRUE(standing);
        EXPECT_GT(standing.picture->height, standing.picture->width) << "standing back of set " << set;
    }
}

// No two faces of one set may look the same, and backs must differ from faces.
TEST_F(ResourceArtwork, TileFacesAreDistinct) {
    for (int set = 0; set < 5; ++set) {
        // Each picture's whole pixel vector goes into the set, so a failed insert means an exact
        // duplicate of an earlier place in that set.
        std::set<std::vector<std::uint32_t>> seen;
        for (int place = 0; place < 36; ++place) {
            const auto p = load(201 + set * 36 + place);
            ASSERT_TRUE(p);
            EXPECT_TRUE(seen.insert(p.picture->pixels).second) << "set " << set << " place " << place;
        }
    }
}

// The own hand's upright faces are also the claim-choice pictures, stacked so
// that each row covers the top fifth of the row below: that band must look the
// same on every face, or a covered 二萬 reads as 一萬.
TEST_F(ResourceArtwork, UprightFacesLookAlikeInTheirCoveredTopFifth) {
    // Set 4's first id, 201 + 144 = 345.
    constexpr int Upright = 201 + 4 * 36;
    const auto plain = load(Upright);  // 東
    ASSERT_TRUE(plain);
    const int w = plain.picture->width;
    // The band is the height divided by five, rounded up: a height of 57 gives (57 + 4) / 5 = 12
    // rows.
    const int band = (plain.picture->height + 4) / 5;
    // Returns the largest difference among the four 8-bit channels of two pixels, alpha included.
    auto channelGap = [](std::uint32_t a, std::uint32_t b) {
        int gap = 0;
        for (int shift = 0; shift < 32; shift += 8)
            gap =
                std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return gap;
    };
    for (int place = 0; place < 36; ++place) {
        if (place == 7 || place == 8) continue;  // the backs
        const auto p = load(Upright + place);
        ASSERT_TRUE(p) << place;
        int worst = 0;
        // The rounded rim is left out: its few colours quantise differently
        // from picture to picture.
        for (int y = 3; y < band; ++y)
            for (int x = 4; x < w - 4; ++x) {
                const auto i = static_cast<std::size_t>(y * w + x);
                worst = std::max(worst, channelGap(p.picture->pixels[i], plain.picture->pixels[i]));
            }
        // Any channel may differ from 東 by at most 24 inside the band, or the test fails.
        EXPECT_LE(worst, 24) << "place " << place << " shows something in its top " << band << " rows";
    }
}

// A claim caption sits 0.17 of its bubble's width (112) right of the right
// seat's bubble, which starts at 936 x the scale: at 800 x 600 that leaves
// 800 - 731.25 - 19.04 = 49.7 pixels of the window, at 1024 x 768 about 69.
TEST_F(ResourceArtwork, ClaimCaptionsFitWhatTheRightSeatShows) {
    // The cast truncates the 49.7 down to 49, so the rightmost drawn column may be at most 48.
    const int onScreen = static_cast<int>(800 - 936 * 0.78125 - 0.17 * 112);
    for (int id = 182; id <= 190; ++id) {
        const auto p = load(id);
        ASSERT_TRUE(p) << id;
        // right stays -1 when no pixel has nonzero alpha, which the first expectation reports as
        // empty.
        int right = -1;
        for (int y = 0; y < p.picture->height; ++y)
            for (int x = 0; x < p.picture->width; ++x)
                if ((p.picture->pixels[static_cast<std::size_t>(y * p.picture->width + x)] >> 24) != 0)
                    right = std::max(right, x);
        EXPECT_GE(right, 0) << id << " is empty";
        EXPECT_LT(right, onScreen) << id << " draws at x " << right;
    }
}

// Where a click closes a pop-up, its picture shows a red close mark: the
// boards' close areas at their top right, the chat windows' top strip.
TEST_F(ResourceArtwork, PopUpPicturesMarkWhereTheyClose) {
    struct Case {
        int id;
        int l, t, w, h;  // pixels of the close areas (or the strip's right end)
    };
    const Case cases[] = {
        {1047, 598, 8, 43, 23}, {1048, 608, 8, 41, 17}, {1049, 290, 0, 23, 17}, {1024, 290, 0, 23, 17}};
    for (const Case& k : cases) {
        const auto p = load(k.id);
        ASSERT_TRUE(p) << k.id;
        // Counts strongly red and near-white pixels inside the area. More than 40 red and more
        // than 8 white must be found, the white being the cross on the mark.
        int red = 0, white = 0;
        for (int y = k.t; y < k.t + k.h; ++y)
            for (int x = k.l; x < k.l + k.w; ++x) {
                // Rows are indexed by the picture's own width, so each case rectangle must lie
                // inside the picture for this index to stay within pixels.
                const std::uint32_t px = p.picture->pixels[static_cast<std::size_t>(y * p.picture->width + x)];
                const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                red += r > 150 && g < 90 && b < 90;
                white += r > 230 && g > 230 && b > 230;
            }
        EXPECT_GT(red, 40) << k.id;
        EXPECT_GT(white, 8) << k.id << ": no cross on the mark";
    }
}

// The animation's frames and timing are checked with the player that shows it.
TEST_F(ResourceArtwork, SkinsAreJpeg) {
    // sniffPicture judges the kind from the stored bytes alone: skins 870–875 are JPEG despite
    // their GIF type, and tile 201 is GIF. The returned bytes are dereferenced, so these ids must
    // exist.
    for (int id = 870; id <= 875; ++id)
        EXPECT_EQ(platform::sniffPicture(*resources().bytes(id, "GIF")), platform::PictureKind::Jpeg) << id;
    EXPECT_EQ(platform::sniffPicture(*resources().bytes(201, "GIF")), platform::PictureKind::Gif);
}
#endif

}  // namespace
}  // namespace mj::link
