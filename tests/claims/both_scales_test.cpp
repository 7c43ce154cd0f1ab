// Claims on both tables' scales: the places and sizes of the claim display,
// the own melds and stacks, the choice pictures, the clock and the reveal at
// 1024 x 768 (scale 1) and on a small screen (scale 0.78125), where sizes
// round to whole pixels (an exact half to the even one) and places keep
// their fractions.
#include <gtest/gtest.h>

#include "claims/action_display.h"
#include "claims/senders.h"
#include "claims_fixture.h"

namespace mj::test {
namespace {

constexpr int Wan(int r) { return 0x40 + r; }
constexpr int Tong(int r) { return 0x80 + r; }

// Each scale with the values it gives, as a reader works them out.
struct Scale {
    const char* name;
    int w, h;
    double s;
    // Meld sizes of the player table by view, and the watched seat's height.
    std::array<std::array<int, 2>, 4> meld;
    int watchedMeldH;
    int standW, standH;  // the own hand's upright size
    int discardW, discardH;
    int handX, handY;
};

const Scale Scales[] = {
    {"full", 1024, 768, 1.0, {{{45, 60}, {45, 35}, {34, 40}, {45, 35}}}, 56, 48, 78, 36, 50, 50, 574},
    {"small", 800, 600, 0.78125, {{{35, 47}, {35, 27}, {27, 31}, {35, 27}}}, 44, 38, 61, 28, 39, 39, 448},
};

void PrintTo(const Scale& k, std::ostream* os) { *os << k.name; }

class BothScales : public ClaimsFixture, public ::testing::WithParamInterface<Scale> {
protected:
    void SetUp() override {
        screenW = GetParam().w;
        screenH = GetParam().h;
        ClaimsFixture::SetUp();
        ASSERT_DOUBLE_EQ(c().link.scaleX, GetParam().s);
        ASSERT_DOUBLE_EQ(c().link.scaleY, GetParam().s);
    }
    const Scale& k() { return GetParam(); }
    table::SeatRecord& rec(int v) { return c().table.custom[static_cast<std::size_t>(v)]; }
    // A row of backs from slot 4 for view v (seat bits: 8 left, 4 top, 2
    // right of own seat 1), tile controls 20 v + slot.
    void row(int v, int count, double handX, double handY) {
        auto& r = rec(v);
        r.meldEnd = v == 0 ? 3 : 4;
        r.firstConcealed = 4;
        r.concealedCount = count;
        r.handX = static_cast<int>(handX);
        r.handY = static_cast<int>(handY);
        for (int i = 4; i < 4 + count; ++i)
            r.slots[static_cast<std::size_t>(i)] = {table::SlotConcealed, 0, 20 * v + i};
    }
};

std::string scaleName(const ::testing::TestParamInfo<Scale>& info) { return info.param.name; }

TEST_P(BothScales, EveryActionWritesTheMeldSizesAPassIncluded) {
    claims::showAction(c(), OpPass, 2, {0, 0, 0});
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(c().table.tileW[v], k().meld[v][0]) << v;
        EXPECT_EQ(c().table.tileH[v], k().meld[v][1]) << v;
    }
    c().link.launch.isSpectator = true;
    claims::sideShowAction(c(), OpPass, 2, {0, 0, 0});
    EXPECT_EQ(c().table.tileW[0], k().meld[0][0]);
    EXPECT_EQ(c().table.tileH[0], k().watchedMeldH);
    for (std::size_t v = 1; v < 4; ++v) EXPECT_EQ(c().table.tileH[v], k().meld[v][1]) << v;
}

// The bubble of each other seat, and the caption over it at a fifth of the
// bubble's width and a quarter of its height. The top seat's bubble hangs
// below-left of its avatar on the player table and at its corner on the
// watching table.
TEST_P(BothScales, BubblesStandBesideTheirSeats) {
    const double s = k().s;
    for (bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "watching table" : "player table");
        c().link.launch.isSpectator = watching;
        c().table.restoreDone = true;
        const ui::Control& tou = ctl("Tou", 2);
        struct Seat {
            int bit, view;
            double left, top;
        };
        const Seat seats[] = {
            {8, 1, 8 * s, 280 * s + 50 * s},
            {4, 2, tou.left() + 0.8 * tou.width() - (watching ? 0 : 60 * s),
             tou.top() + 0.8 * tou.height() + (watching ? 0 : 65 * s)},
            {2, 3, 936 * s, 280 * s + 50 * s},
        };
        for (const Seat& seat : seats) {
            SCOPED_TRACE(seat.view);
            c().table.winnerView = -1;
            if (watching)
                claims::sideShowAction(c(), OpHu, seat.bit, {0, 0, 0});
            else
                claims::showAction(c(), OpHu, seat.bit, {0, 0, 0});
            const ui::Control& bubble = ctl("Speak", seat.view - 1);
            const ui::Control& words = ctl("Words");
            EXPECT_TRUE(bubble.visible());
            EXPECT_NEAR(bubble.left(), seat.left, 1e-9);
            EXPECT_NEAR(bubble.top(), seat.top, 1e-9);
            EXPECT_NEAR(words.left(), seat.left + 0.17 * bubble.width(), 1e-9);
            EXPECT_NEAR(words.top(), seat.top + 0.24 * bubble.height(), 1e-9);
            EXPECT_EQ(shownId("Words"), 189);
            EXPECT_GT(zOf(words), zOf(bubble));
            for (int other = 0; other < 3; ++other) {
                if (other != seat.view - 1) {
                    EXPECT_FALSE(ctl("Speak", other).visible()) << other;
                }
            }
        }
    }
}

// The same bubbles with the pictures the client ships, each at its picture's
// size: painted where the window host paints them (places and sizes rounded
// to whole pixels), every seat's bubble lies wholly inside the table on both
// tables, and every caption laid over it lies on the bubble itself, each of
// the caption's drawn pixels over a drawn pixel of the bubble (not over its
// cut-away corners or beside its tail).
class BubblesOfOurArtwork : public BothScales {
protected:
    void SetUp() override {
        ourArtwork = true;
        BothScales::SetUp();
    }
};

struct PaintedRect {
    int left, top, right, bottom;
};
PaintedRect painted(const ui::Control& x) {
    const int l = ui::toPixels(x.left(), 1), t = ui::toPixels(x.top(), 1);
    return {l, t, l + ui::toPixels(x.width(), 1), t + ui::toPixels(x.height(), 1)};
}
bool drawn(const ui::Picture& p, int x, int y) {
    return x >= 0 && y >= 0 && x < p.width && y < p.height &&
           (p.pixels[static_cast<std::size_t>(y * p.width + x)] >> 24) != 0;
}

TEST_P(BubblesOfOurArtwork, EveryBubbleLiesInsideTheTableAndEveryCaptionOnItsBubble) {
    const int tableW = ui::toPixels(c().pic1->width(), 15);
    const int tableH = ui::toPixels(c().pic1->height(), 15);
    ASSERT_EQ(tableW, k().w);
    ASSERT_EQ(tableH, k().h);
    for (bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "watching table" : "player table");
        c().link.launch.isSpectator = watching;
        c().table.restoreDone = true;
        for (int view = 1; view <= 3; ++view) {
            SCOPED_TRACE(view);
            c().table.winnerView = -1;
            const int bit = 1 << (4 - view);  // own seat 1: 8 left, 4 top, 2 right
            if (watching)
                claims::sideShowAction(c(), OpHu, bit, {0, 0, 0});
            else
                claims::showAction(c(), OpHu, bit, {0, 0, 0});
            ui::Control& bubble = ctl("Speak", view - 1);
            ui::Control& words = ctl("Words");
            ASSERT_TRUE(bubble.visible());
            ASSERT_TRUE(bubble.picture());
            const ui::Picture& back = *bubble.picture();
            EXPECT_EQ(bubble.width(), back.width);
            EXPECT_EQ(bubble.height(), back.height);
            const PaintedRect b = painted(bubble);
            EXPECT_GE(b.left, 0);
            EXPECT_GE(b.top, 0);
            EXPECT_LE(b.right, tableW) << "the bubble runs " << b.right - tableW << " pixels past the right edge";
            EXPECT_LE(b.bottom, tableH);
            for (int id = 182; id <= 190; ++id) {
                SCOPED_TRACE(id);
                ASSERT_TRUE(table::loadPicture(c(), id, words));
                const ui::Picture& cap = *words.picture();
                const PaintedRect w = painted(words);
                int drawnPixels = 0, off = 0;
                for (int y = 0; y < cap.height; ++y) {
                    for (int x = 0; x < cap.width; ++x) {
                        if (!drawn(cap, x, y)) continue;
                        ++drawnPixels;
                        if (!drawn(back, w.left - b.left + x, w.top - b.top + y)) ++off;
                    }
                }
                EXPECT_GT(drawnPixels, 0);
                EXPECT_EQ(off, 0) << "of " << drawnPixels << " caption pixels";
            }
        }
    }
}

// Each other seat's melds run along its row beside its bubble. Whatever the
// claim lays, no tile ends in front of a drawn pixel of the bubble while it
// shows, on either table: the claim's own tiles never hide what it says.
TEST_P(BubblesOfOurArtwork, NoSeatsMeldCoversItsBubble) {
    const double s = k().s;
    struct Seat {
        int view, bit;
        int handX, handY;  // at 1024 x 768
        int standW, standH;
    };
    const Seat seats[] = {{1, 8, 150, 170, 35, 66}, {2, 4, 820, 120, 36, 50}, {3, 2, 945, 530, 35, 66}};
    for (bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "watching table" : "player table");
        c().link.launch.isSpectator = watching;
        c().table.restoreDone = true;
        for (const Seat& seat : seats) {
            SCOPED_TRACE(seat.view);
            // Thirteen backs standing in the seat's row, as dealt.
            auto& r = rec(seat.view);
            r = table::SeatRecord{};
            r.seat = static_cast<SeatBit>(seat.bit);
            r.meldEnd = 4;
            r.firstConcealed = 4;
            r.concealedCount = 13;
            r.handX = table::roundHalfEven(seat.handX * s);
            r.handY = table::roundHalfEven(seat.handY * s);
            const int w = table::roundHalfEven(seat.standW * s);
            const int h = table::roundHalfEven(seat.standH * s);
            for (int i = 4; i < 17; ++i) {
                const int img = 20 * seat.view + i;
                r.slots[static_cast<std::size_t>(i)] = {table::SlotConcealed, 0, img};
                ui::Control& x = tile(img);
                if (seat.view == 1) x.move(r.handX - 5 * i, r.handY + i * w * 0.5, w, h);
                if (seat.view == 2) x.move(r.handX - i * w, r.handY, w, h);
                if (seat.view == 3) x.move(r.handX - 5 * (i + 1), r.handY - (i + 1) * w * 0.5, w, h);
                x.setVisible(true);
                if (seat.view == 3)
                    x.sendToBack();
                else
                    x.bringToFront();
            }
            struct Claim {
                int op;
                std::array<int, 3> tiles;
                int discardImg;
            };
            // A 碰, an exposed kong, a 碰 and the fourth tile onto it.
            const Claim claims[] = {
                {OpPeng, {Wan(4), Wan(4), Wan(4)}, 100},
                {OpMingGang, {Tong(7), Tong(7), Tong(7)}, 101},
                {OpPeng, {Wan(2), Wan(2), Wan(2)}, 102},
                {OpSingleGang, {0, 0, Wan(2)}, -1},
            };
            for (const Claim& k : claims) {
                SCOPED_TRACE(k.op);
                if (k.discardImg >= 0) {
                    c().table.curTileImg = k.discardImg;
                    c().table.lastDiscardView = 4;
                }
                if (watching)
                    claims::sideShowAction(c(), k.op, seat.bit, k.tiles);
                else
                    claims::showAction(c(), k.op, seat.bit, k.tiles);
                const ui::Control& bubble = ctl("Speak", seat.view - 1);
                ASSERT_TRUE(bubble.visible());
                ASSERT_TRUE(bubble.picture());
                const ui::Picture& back = *bubble.picture();
                const PaintedRect b = painted(bubble);
                EXPECT_GT(zOf(ctl("Words")), zOf(bubble));
                for (int img = 0; img < 136; ++img) {
                    const ui::Control& x = tile(img);
                    if (!x.visible() || zOf(x) < zOf(bubble)) continue;
                    const PaintedRect t = painted(x);
                    int covered = 0;
                    for (int y = std::max(t.top, b.top); y < std::min(t.bottom, b.bottom); ++y) {
                        for (int px = std::max(t.left, b.left); px < std::min(t.right, b.right); ++px) {
                            if (drawn(back, px - b.left, y - b.top)) ++covered;
                        }
                    }
                    EXPECT_EQ(covered, 0) << "tile " << img << " lies in front of the bubble";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, BubblesOfOurArtwork, ::testing::ValuesIn(Scales), scaleName);

// The own meld at the meld size, one pitch (the meld width less two scaled
// pixels) per slot from two pitches right of the hand, a third of a tile
// below the hand's line; the row closes up at the upright size.
TEST_P(BothScales, OwnChiIsLaidAtTheMeldPitchAndTheRowAtTheUprightSize) {
    ownHand(
        {Wan(1), Wan(3), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6)});
    c().table.lastTileCode = Wan(4);
    c().table.curTileImg = 60;
    ASSERT_TRUE(claims::sendChi(c(), 5, 6));
    claims::showAction(c(), OpChi, OwnSeat, {Wan(3), Wan(5), Wan(4)});
    const double s = k().s;
    const int mw = k().meld[0][0];
    const int mh = k().meld[0][1];
    const double pitch = mw - 2 * s;  // 43 and 33.4375
    const int imgs[3] = {105, 106, 60};
    for (int i = 0; i < 3; ++i) {
        const ui::Control& x = tile(imgs[i]);
        EXPECT_DOUBLE_EQ(x.left(), k().handX + (i + 2) * pitch) << i;
        EXPECT_DOUBLE_EQ(x.top(), k().handY + mh / 3.0) << i;  // 594 and 463.67
        EXPECT_DOUBLE_EQ(x.width(), mw);
        EXPECT_DOUBLE_EQ(x.height(), mh);
    }
    if (s != 1.0) {
        EXPECT_DOUBLE_EQ(tile(105).left(), 39 + 2 * 33.4375);
        EXPECT_NEAR(tile(105).top(), 463.67, 0.005);
    }
    EXPECT_EQ(c().table.tileW[0], k().standW);
    EXPECT_EQ(c().table.tileH[0], k().standH);
    // Slot 4's tile three slots right, at the upright pitch.
    EXPECT_EQ(rec(0).slots[7].img, 104);
    EXPECT_DOUBLE_EQ(tile(104).left(), k().handX + 7 * k().standW);
}

// The own single kongs: the wild tile stacks the upright width less five
// scaled pixels right of the hand, a quarter tile below its line; a 开杠
// lies on the own 碰's middle tile, 18 scaled pixels higher.
TEST_P(BothScales, OwnSingleKongsStandByTheUprightSize) {
    const double s = k().s;
    ownHand(
        {Wan(1), Wan(1), Wan(1), Wan(3), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4)});
    c().table.wildTile = Wan(5);
    // A 碰 of 一萬 first: slots 1..3 hold images 104, 105 and the discard.
    c().table.lastTileCode = Wan(1);
    c().table.curTileImg = 60;
    ASSERT_TRUE(claims::sendPeng(c(), Wan(1)));
    claims::showAction(c(), OpPeng, OwnSeat, {Wan(1), Wan(1), Wan(1)});
    auto& r = rec(0);
    ASSERT_EQ(r.slots[9].img, 108);  // the 五萬, one slot right of where it stood

    ASSERT_TRUE(claims::sendSingleGang(c(), 9));
    claims::showAction(c(), OpSingleGang, OwnSeat, {0, 0, Wan(5)});
    const double sw = k().standW;
    const double sh = k().standH;
    EXPECT_EQ(c().table.singleGangImg[0][4], 108);
    EXPECT_DOUBLE_EQ(tile(108).left(), k().handX + (sw - 5 * s));
    EXPECT_DOUBLE_EQ(tile(108).top(), k().handY + sh / 4);
    if (s != 1.0) {
        EXPECT_DOUBLE_EQ(tile(108).left(), 39 + 34.09375);
        EXPECT_DOUBLE_EQ(tile(108).top(), 448 + 15.25);
    } else {
        EXPECT_DOUBLE_EQ(tile(108).left(), 50 + 43);
        EXPECT_DOUBLE_EQ(tile(108).top(), 574 + 19.5);
    }
    // The stacked tile keeps the meld size it was given first.
    EXPECT_DOUBLE_EQ(tile(108).width(), k().meld[0][0]);
    EXPECT_EQ(c().table.tileW[0], k().standW);

    // The third 一萬 onto the 碰's middle tile.
    ASSERT_EQ(r.slots[7].img, 106);
    ASSERT_TRUE(claims::sendSingleGang(c(), 7));
    claims::showAction(c(), OpSingleGang, OwnSeat, {0, 0, Wan(1)});
    EXPECT_DOUBLE_EQ(tile(106).left(), tile(105).left());
    EXPECT_DOUBLE_EQ(tile(106).top(), k().handY - 18 * s + sh / 4);
    EXPECT_EQ(table::shownTilePicture(c(), 106), table::tilePicture(0, Wan(1)));
    EXPECT_EQ(r.concealedCount, 9);
    EXPECT_EQ(r.meldEnd, 6);
}

// Another seat's melds at the meld sizes: the right seat's run up and left,
// the top seat's to the left a tile width per slot, the fourth kong tile 18
// scaled pixels above the middle one.
TEST_P(BothScales, OtherSeatsMeldsFollowTheScaledMeldSizes) {
    const double s = k().s;
    row(3, 13, 900 * s, 500 * s);
    row(2, 13, 700 * s, 60 * s);
    c().table.curTileImg = 60;
    claims::showAction(c(), OpPeng, 2, {Wan(4), Wan(4), Wan(4)});
    const auto& right = rec(3);
    const double tw3 = k().meld[3][0];
    const double th3 = k().meld[3][1];
    for (int sl = 2; sl <= 4; ++sl) {
        const ui::Control& x = tile(right.slots[static_cast<std::size_t>(sl)].img);
        EXPECT_DOUBLE_EQ(x.left(), right.handX - 5 * s * sl - 10 * s) << sl;
        EXPECT_DOUBLE_EQ(x.top(), right.handY - sl * (th3 - 17 * s)) << sl;
        EXPECT_DOUBLE_EQ(x.width(), tw3);
        EXPECT_DOUBLE_EQ(x.height(), th3);
    }
    // The third back moved to the row's end, half a slanted step past the one before.
    const ui::Control& moved = tile(right.slots[17].img);
    const ui::Control& before = tile(right.slots[16].img);
    EXPECT_EQ(right.slots[17].img, 20 * 3 + 6);
    EXPECT_DOUBLE_EQ(moved.left(), before.left() - 5 * s);
    EXPECT_DOUBLE_EQ(moved.top(), before.top() - tw3 * 1.3 * 0.5);

    c().table.curTileImg = 61;
    claims::showAction(c(), OpMingGang, 4, {Tong(7), Tong(7), Tong(7)});
    const auto& top = rec(2);
    const int tw2 = k().meld[2][0];  // 34 and 27
    for (int sl = 2; sl <= 4; ++sl) {
        const ui::Control& x = tile(top.slots[static_cast<std::size_t>(sl)].img);
        EXPECT_DOUBLE_EQ(x.left(), top.handX - sl * tw2) << sl;
        EXPECT_DOUBLE_EQ(x.top(), top.handY);
        EXPECT_DOUBLE_EQ(x.width(), tw2);
        EXPECT_DOUBLE_EQ(x.height(), k().meld[2][1]);
    }
    EXPECT_DOUBLE_EQ(tile(61).left(), top.handX - 3 * tw2);
    EXPECT_DOUBLE_EQ(tile(61).top(), top.handY - 18 * s);
}

// The choice pictures: four fifths of the upright size, the 吃 pairs from
// the 碰 button's left and the kong column at the 胡 button's, each row four
// fifths of a picture above the one below.
TEST_P(BothScales, ChoicePicturesStandOverTheButtons) {
    const double s = k().s;
    const double w = k().standW * 0.8;  // 38.4 and 30.4
    const double h = k().standH * 0.8;  // 62.4 and 48.8
    EXPECT_DOUBLE_EQ(ctl("Operation", 0).left(), 358 * s);
    EXPECT_DOUBLE_EQ(ctl("Operation", 0).top(), 461 * s);
    EXPECT_DOUBLE_EQ(ctl("Operation", 1).left(), 358 * s + 50 * s);
    EXPECT_DOUBLE_EQ(ctl("Operation", 3).left(), 358 * s + 150 * s);
    const double op0Top = ctl("Operation", 0).top();

    // 吃 on 4 with 2, 3, 3, 5, 6: three shapes, six pictures.
    ownHand({Wan(2), Wan(3), Wan(3), Wan(5), Wan(6), Tong(1), Tong(5), Tong(9), 0x11, 0x12});
    c().table.lastTileCode = Wan(4);
    offer(OpChi | OpPass);
    ctl("Operation", 0).onClick();
    for (int i = 0; i < 6; ++i) {
        const ui::Control& x = ctl("Chi", i);
        EXPECT_TRUE(x.visible()) << i;
        EXPECT_NEAR(x.left(), 408 * s + (i % 2) * w, 1e-9) << i;
        EXPECT_NEAR(x.top(), op0Top - (i / 2) * h * 0.8, 1e-9) << i;
        EXPECT_NEAR(x.width(), w, 1e-9);
        EXPECT_NEAR(x.height(), h, 1e-9);
    }
    if (s == 1.0) {
        EXPECT_NEAR(ctl("Chi", 3).left(), 446.4, 1e-9);
        EXPECT_NEAR(ctl("Chi", 3).top(), 411.08, 1e-9);
        EXPECT_NEAR(ctl("Chi", 5).top(), 361.16, 1e-9);
    }
    ctl("Chi", 0).onClick();

    // Two kongs: four 五萬 and the 红中.
    ownHand({Wan(5), Wan(5), Wan(5), Wan(5), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6), Tong(7), HongZhong,
             Tong(9), 0x12});
    offer(OpAnGang | OpSingleGang | OpPass);
    ctl("Operation", 2).onClick();
    for (int i = 0; i < 2; ++i) {
        const ui::Control& x = ctl("Gang", i);
        EXPECT_TRUE(x.visible()) << i;
        EXPECT_NEAR(x.left(), 508 * s, 1e-9) << i;
        EXPECT_NEAR(x.top(), op0Top - i * h * 0.8, 1e-9) << i;
        EXPECT_NEAR(x.width(), w, 1e-9);
    }
    // Half the decision time: 8 \ 2.
    EXPECT_EQ(c().link.countdownSeconds, 4);
}

// The clock beside the wealth picture, the number right of the clock.
TEST_P(BothScales, TheOfferPlacesTheClockByTheScale) {
    const double s = k().s;
    ctl("Imgwealth").move(6, 288 * s);
    offer(OpPass, false, 9);
    const ui::Control& time = *c().timeImg;
    const ui::Control& number = *c().number;
    EXPECT_DOUBLE_EQ(time.left(), 6);
    EXPECT_DOUBLE_EQ(time.top(), 288 * s + 200 * s);  // 156.25 below the picture at 0.78125
    EXPECT_DOUBLE_EQ(number.left(), 6 + 48 * s);
    EXPECT_DOUBLE_EQ(number.top(), time.top() + 5 * s);
}

// The discard lies in the table's middle at the discard size, placed by the
// upright size it stood in the hand with.
TEST_P(BothScales, AClickedDiscardLiesInTheMiddleAtTheDiscardSize) {
    ownHand({Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(5),
             0x13});
    offer(OpPass);
    tile(110).onMouseDown({ui::ButtonLeft});
    const double pw = c().pic1->width() / 15.0;
    const double ph = c().pic1->height() / 15.0;
    EXPECT_DOUBLE_EQ(tile(110).left(), (pw - k().standW) / 2);
    EXPECT_DOUBLE_EQ(tile(110).top(), (ph - k().standH) / 2);
    EXPECT_DOUBLE_EQ(tile(110).width(), k().discardW);
    EXPECT_DOUBLE_EQ(tile(110).height(), k().discardH);
    EXPECT_EQ(c().table.tileW[0], k().standW);
    // The row closed up at the upright pitch.
    EXPECT_DOUBLE_EQ(tile(rec(0).slots[10].img).left(), k().handX + 10 * k().standW);
}

// After a win the listed wall tiles turn up in a row at (400 + 45 i, 340),
// 45 x 60, all scaled with their fractions kept.
TEST_P(BothScales, RevealedWallTilesFormAScaledRow) {
    const double s = k().s;
    auto& t = c().table;
    t.wallPeekImg[0] = 51;
    t.wallPeekTile[0] = Wan(3);
    t.wallPeekImg[1] = 53;
    t.wallPeekTile[1] = Tong(6);
    t.wallPeekImg[2] = 70;
    t.wallPeekTile[2] = Wan(9);
    t.wallPeekCount = 3;
    t.wallTail = 49;
    t.wallHead = 66;
    t.indicatorImg = 90;
    t.winnerView = 2;
    const int imgs[3] = {51, 53, 70};
    for (int i = 0; i < 3; ++i) tile(imgs[i]).onMouseDown({ui::ButtonLeft});
    for (int i = 0; i < 3; ++i) {
        const ui::Control& x = tile(imgs[i]);
        EXPECT_DOUBLE_EQ(x.left(), (400 + 45 * i) * s) << i;
        EXPECT_DOUBLE_EQ(x.top(), 340 * s);
        EXPECT_DOUBLE_EQ(x.width(), 45 * s);  // 35.15625 at 0.78125
        EXPECT_DOUBLE_EQ(x.height(), 60 * s);
    }
}

// The watching table: the watched seat's wild stack the meld width less two
// whole pixels right of the hand, 18 scaled pixels per tile higher; its 开杠
// on the middle of its 碰.
TEST_P(BothScales, TheWatchedSeatsStacksOnTheWatchingTable) {
    const double s = k().s;
    c().link.launch.isSpectator = true;
    c().table.restoreDone = true;
    const SeatBit seats[4] = {1, 8, 4, 2};
    for (int v = 0; v < 4; ++v) {
        rec(v).seat = seats[v];
        row(v, 13, 300 * s, 500 * s);
    }
    auto& w = rec(0);
    std::array<int, 2> laid{};
    for (int n = 0; n < 2; ++n) {
        laid[static_cast<std::size_t>(n)] =
            w.slots[static_cast<std::size_t>(w.firstConcealed + w.concealedCount - 1)].img;
        claims::sideShowAction(c(), OpSingleGang, 1, {0x29, 0x29, 0x29});
    }
    const int mw = k().meld[0][0];
    for (int n = 0; n < 2; ++n) {
        const ui::Control& x = tile(laid[static_cast<std::size_t>(n)]);
        EXPECT_DOUBLE_EQ(x.left(), w.handX + mw - 2) << n;  // 43 and 33 pixels right
        EXPECT_DOUBLE_EQ(x.top(), w.handY - 18.0 * n * s) << n;
        EXPECT_DOUBLE_EQ(x.height(), k().watchedMeldH);
    }
    if (s != 1.0) {
        EXPECT_DOUBLE_EQ(tile(laid[1]).top(), w.handY - 14.0625);
    }
}

// A 开杠 onto another seat's 碰 in slots 2..4 (middle slot 3): the left seat
// at HandX - 15 SX and 3 slanted steps down less 17 SY, the top seat three
// tile widths left and 18 SY up.
TEST_P(BothScales, AKaiGangLiesOnTheMiddleOfTheLeftAndTopSeatsPeng) {
    const double s = k().s;
    for (int view : {1, 2}) {
        SCOPED_TRACE(view);
        c().table = table::TableState{};
        c().table.custom[0].seat = OwnSeat;
        row(view, 13, 500 * s, 200 * s);
        const int seat = view == 1 ? 8 : 4;
        c().table.curTileImg = 60;
        claims::showAction(c(), OpPeng, seat, {Wan(4), Wan(4), Wan(4)});
        auto& r = rec(view);
        const int laid = r.slots[static_cast<std::size_t>(r.firstConcealed + r.concealedCount - 1)].img;
        claims::showAction(c(), OpSingleGang, seat, {0, 0, Wan(4)});
        const ui::Control& x = tile(laid);
        if (view == 1) {
            EXPECT_DOUBLE_EQ(x.left(), r.handX - 15 * s);
            EXPECT_DOUBLE_EQ(x.top(), r.handY + 3 * (k().meld[1][1] - 17 * s) - 17 * s);
        } else {
            EXPECT_DOUBLE_EQ(x.left(), r.handX - 3 * k().meld[2][0]);
            EXPECT_DOUBLE_EQ(x.top(), r.handY - 18 * s);
        }
        EXPECT_TRUE(x.visible());
        EXPECT_EQ(table::shownTilePicture(c(), laid), table::tilePicture(view, Wan(4)));
    }
}

// The watching table: the watched seat's 碰 leaves its third back where it
// lay (only its slot moves to the row's end), and its 开杠 lies 18 SY above
// the 碰's middle tile; every action of a side seat shows that seat's row
// again in slot order, over (left) or under (right) the tile before.
TEST_P(BothScales, TheWatchingTableLaysTheWatchedSeatsKaiGangAndRestacksSideRows) {
    const double s = k().s;
    c().link.launch.isSpectator = true;
    c().table.restoreDone = true;
    const SeatBit seats[4] = {1, 8, 4, 2};
    for (int v = 0; v < 4; ++v) {
        rec(v).seat = seats[v];
        row(v, 13, 300 * s, 500 * s);
    }
    for (int i = 4; i < 17; ++i) tile(i).move(10 * i, 600 * s, 20, 20);
    c().table.curTileImg = 60;
    c().table.lastDiscardView = 2;
    claims::sideShowAction(c(), OpPeng, 1, {Wan(4), Wan(4), Wan(4)});
    auto& w = rec(0);
    EXPECT_EQ(w.slots[17].img, 6);
    EXPECT_DOUBLE_EQ(tile(6).left(), 60) << "the third back keeps its place";
    const int laid = w.slots[static_cast<std::size_t>(w.firstConcealed + w.concealedCount - 1)].img;
    claims::sideShowAction(c(), OpSingleGang, 1, {0, 0, Wan(4)});
    EXPECT_DOUBLE_EQ(tile(laid).left(), tile(w.slots[2].img).left());
    EXPECT_DOUBLE_EQ(tile(laid).top(), w.handY - 18 * s);
    EXPECT_EQ(table::shownTilePicture(c(), laid), table::tilePicture(0, Wan(4)));

    for (int view : {1, 3}) {
        SCOPED_TRACE(view);
        auto& r = rec(view);
        for (int i = r.firstConcealed; i < r.firstConcealed + r.concealedCount; ++i)
            tile(r.slots[static_cast<std::size_t>(i)].img).setVisible(false);
        claims::sideShowAction(c(), OpPass, view == 1 ? 8 : 2, {0, 0, 0});
        for (int i = r.firstConcealed; i < r.firstConcealed + r.concealedCount; ++i) {
            const ui::Control& x = tile(r.slots[static_cast<std::size_t>(i)].img);
            EXPECT_TRUE(x.visible()) << i;
            if (i == r.firstConcealed) continue;
            const ui::Control& before = tile(r.slots[static_cast<std::size_t>(i - 1)].img);
            if (view == 1) {
                EXPECT_GT(zOf(x), zOf(before)) << i;
            } else {
                EXPECT_LT(zOf(x), zOf(before)) << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, BothScales, ::testing::ValuesIn(Scales), scaleName);

}  // namespace
}  // namespace mj::test
