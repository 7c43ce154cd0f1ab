// The claim display on the player table and the own meld layout.
#include "claims/action_display.h"

#include <gtest/gtest.h>

#include "claims/senders.h"
#include "link/sound_playback.h"
#include "claims_fixture.h"

namespace mj::test {
namespace {

// Tile codes as these tests build them: a suit base plus the rank, so Wan(4) is 0x44 and Tong(7)
// is 0x87.
constexpr int Wan(int r) { return 0x40 + r; }
constexpr int Tong(int r) { return 0x80 + r; }

// Claims fixture with two set-ups. One lays out a row of backs for the right-hand seat, the other
// fills the own hand with thirteen tiles. Most tests call one of them before `claims::showAction`,
// then check slots, images and control geometry.
class ActionDisplay : public ClaimsFixture {
protected:
    // Seat bit 2 sits at view 3 of own seat 1. Its row of backs from slot 4,
    // tile controls 20 + slot.
    static constexpr int RightSeat = 2;
    // Writes only view 3's meld boundary, first concealed slot, count, hand anchor and the slots
    // it fills, leaving every other slot as it was. That is why tests that call it twice reset
    // `c().table` first. rightRow(13) fills slots 4..16 with images 24..36, each a back with tile
    // code 0.
    void rightRow(int count) {
        auto& r = c().table.custom[3];
        r.meldEnd = 4;
        r.firstConcealed = 4;
        r.concealedCount = count;
        r.handX = 900;
        r.handY = 500;
        for (int i = 4; i < 4 + count; ++i) r.slots[static_cast<std::size_t>(i)] = {table::SlotConcealed, 0, 20 + i};
    }
    // Fills the own row from slot 4, so list index i sits in slot 4 + i with image 104 + i. Wan(3)
    // is in slot 5, Wan(5) in slot 6 and Tong(6) in slot 16, as later tests assume.
    void thirteen() {
        ownHand({Wan(1), Wan(3), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5),
                 Tong(6)});
    }
};

TEST_F(ActionDisplay, AnotherSeatsPengTakesTwoBacksAndTheDiscardWithBubbleAndCaption) {
    rightRow(13);
    // Registers the knock's wave with the simulated sound, so that loading it succeeds.
    sim.sound.files.insert(c().link.sound.soundFile[2]);
    // The discard's control, which the 碰 takes as its third tile.
    c().table.curTileImg = 60;
    claims::showAction(c(), OpPeng, RightSeat, {Wan(4), Wan(4), Wan(4)});
    const auto& r = c().table.custom[3];
    EXPECT_EQ(c().dispatch.actionCount, 1);
    for (int s = 2; s <= 4; ++s) {
        EXPECT_EQ(r.slots[static_cast<std::size_t>(s)].state, table::SlotPeng);
        EXPECT_EQ(r.slots[static_cast<std::size_t>(s)].tile, Wan(4));
    }
    EXPECT_EQ(r.slots[2].img, 24);
    EXPECT_EQ(r.slots[3].img, 25);
    EXPECT_EQ(r.slots[4].img, 60);
    EXPECT_EQ(r.slots[17].img, 26);  // the third back moved to the row's end
    EXPECT_EQ(r.firstConcealed, 7);
    EXPECT_EQ(r.concealedCount, 11);
    EXPECT_EQ(r.meldEnd, 7);
    // The discard's control now carries the face that view 3 uses for Wan(4).
    EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(3, Wan(4)));
    EXPECT_TRUE(c().claims.viewOpened[3]);
    EXPECT_TRUE(ctl("Speak", 2).visible());
    EXPECT_EQ(shownId("Words"), 183);
    EXPECT_TRUE(c().link.bubbleTask.on);
    // The bubble task hides it two seconds later.
    ASSERT_FALSE(run(2100));
    EXPECT_FALSE(ctl("Speak", 2).visible());
}

// Another seat's pass, or an op that names no claim: the knock, then the
// empty name, which stops what the main buffer plays (here the music); above
// a pass the bubble shows, with the caption `Words` already had.
TEST_F(ActionDisplay, APassOrAnUnknownOpKnocksThenStopsTheMainBufferAndAboveAPassShowsTheBubble) {
    // Music loops on the main buffer before each op, so the log shows whether the op releases it.
    const std::string music = c().link.sound.soundFile[link::SoundMusic];
    const std::string knock = c().link.sound.soundFile[2];
    sim.sound.files.insert(music);
    sim.sound.files.insert(knock);
    struct Case {
        int op;
        bool bubble;
    };
    // OpPass and op 0 expect no bubble and no visible caption; ops 2 and 5 expect both.
    const Case cases[] = {{OpPass, false}, {2, true}, {5, true}, {0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.op);
        // An earlier 碰 left its caption in `Words`; the bubble task hid it.
        rightRow(13);
        claims::showAction(c(), OpPeng, RightSeat, {Wan(4), Wan(4), Wan(4)});
        ASSERT_FALSE(run(2100));
        ASSERT_FALSE(ctl("Words").visible());
        // The 碰 above rebuilt the row, so it is laid out again before the op under test.
        rightRow(13);
        // Zeroed so that the check at the end shows showAction sets view 3's action width back to
        // 45.
        c().table.tileW[3] = 0;
        link::playWave(c().link.sound, sim.sound, music, true);
        // Only what the op itself does to the sound is logged from here on.
        sim.sound.log.clear();
        const int count = c().dispatch.actionCount;

        claims::showAction(c(), k.op, RightSeat, {0, 0, 0});
        EXPECT_EQ(c().dispatch.actionCount, count + 1);
        EXPECT_EQ(ctl("Speak", 2).visible(), k.bubble);
        EXPECT_EQ(ctl("Words").visible(), k.bubble);
        EXPECT_EQ(shownId("Words"), 183) << "the caption is kept";
        // Expected order: the music is released, the knock is created and played once, then
        // released, then a create with an empty name fails and leaves the main buffer empty.
        EXPECT_EQ(sim.sound.log,
                  (std::vector<std::string>{"release main " + music, "create main " + knock, "play main once",
                                            "release main " + knock, "create main failed "}));
        EXPECT_FALSE(sim.sound.main.has_value()) << "nothing plays on";
        EXPECT_EQ(c().table.custom[3].concealedCount, 13) << "no meld";
        EXPECT_EQ(c().table.tileW[3], 45);
    }
    // With sound off the bubble still shows, and nothing is played.
    rightRow(13);
    c().link.sound.soundOn = false;
    sim.sound.log.clear();
    claims::showAction(c(), 2, RightSeat, {0, 0, 0});
    EXPECT_TRUE(ctl("Speak", 2).visible());
    EXPECT_TRUE(sim.sound.log.empty());
}

// A claim's voice follows the knock and is played at full volume.
TEST_F(ActionDisplay, AClaimKnocksThenSpeaksAtFullVolume) {
    const std::string knock = c().link.sound.soundFile[2];
    sim.sound.files.insert(knock);
    rightRow(13);
    c().table.curTileImg = 60;
    sim.sound.log.clear();
    claims::showAction(c(), OpPeng, RightSeat, {Wan(4), Wan(4), Wan(4)});
    // At least the knock's three entries plus the voice's create must be logged.
    ASSERT_GE(sim.sound.log.size(), 4u);
    EXPECT_EQ(sim.sound.log[0], "create main " + knock);
    EXPECT_EQ(sim.sound.log[1], "play main once");
    EXPECT_EQ(sim.sound.log[2], "release main " + knock);
    // rfind at position 0 checks that the entry starts with "create main".
    EXPECT_EQ(sim.sound.log[3].rfind("create main", 0), 0u);
    // The voice's create names a file whose name contains 02.wav.
    EXPECT_NE(sim.sound.log[3].find("02.wav"), std::string::npos) << sim.sound.log[3];
}

// winnerView starts at -1. The first Hu sets it to the winner's view, 3 for the right seat, and
// the own Hu that follows leaves it at 3.
TEST_F(ActionDisplay, TheFirstWinMarksTheWinnerAndALaterOneDoesNot) {
    rightRow(13);
    ASSERT_EQ(c().table.winnerView, -1);
    claims::showAction(c(), OpHu, RightSeat, {0, 0, 0});
    EXPECT_EQ(c().table.winnerView, 3);
    claims::showAction(c(), OpHu, OwnSeat, {0, 0, 0});
    EXPECT_EQ(c().table.winnerView, 3);
}

// Cases differ in room mode and in which tile is wild or 痞子. Each expects the single kong's tile
// in a given singleGangImg column and at a given place. The places follow the right seat's
// diagonal seen elsewhere in this file: from 890, 500 each step is 5 px left and 18 px (35 − 17)
// up. The wild case is one step along, at 885, 482. The second 痞子 instead moves 0.84 of the 45 px
// width left, to 852.2.
TEST_F(ActionDisplay, AnotherSeatsSingleKongsGoOntoTheirKindsStacks) {
    struct Case {
        const char* name;
        SpecialMode mode;
        int wild, pizi1, pizi2, tile;
        int column;        // of singleGangImg for the first kong
        double left, top;  // of the first kong's tile (right seat, scale 1, action size 45 x 35)
    };
    const Case cases[] = {
        {"hong zhong", SpecialMode::HongZhong, 0x29, 0, 0, HongZhong, 0, 900 - 10, 500},
        {"hong zhong that is also wild", SpecialMode::HongZhong, HongZhong, 0, 0, HongZhong, 0, 890, 500},
        {"wild", SpecialMode::HongZhong, Tong(9), 0, 0, Tong(9), 4, 900 - 15, 500 - (35 - 17)},
        {"both pizi: the second", SpecialMode::Pizi, 0x29, Wan(2), Wan(2), Wan(2), 8, 900 - 10 - 0.84 * 45, 500},
        {"pizi and wild: pizi", SpecialMode::Pizi, Wan(3), Wan(3), Wan(7), Wan(3), 0, 890, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh table per case, so the kind counters and columns from the previous case do not
        // add up.
        c().table = table::TableState{};
        rightRow(13);
        auto& t = c().table;
        t.specialMode = k.mode;
        t.wildTile = k.wild;
        t.piziTile1 = k.pizi1;
        t.piziTile2 = k.pizi2;
        claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, k.tile});
        const auto& r = t.custom[3];
        EXPECT_EQ(r.concealedCount, 12);
        EXPECT_EQ(r.meldEnd, 4) << "a single kong moves no meld boundary";
        // With backs in slots 4..16, the last one is image 36. A single kong takes that back out
        // of the row, so 13 becomes 12.
        const int img = 20 + 16;  // the row's last back
        EXPECT_EQ(t.singleGangImg[3][static_cast<std::size_t>(k.column)], img);
        EXPECT_EQ(t.curTileImg, img);
        EXPECT_EQ(t.lastTileCode, k.tile);
        EXPECT_DOUBLE_EQ(tile(img).left(), k.left);
        EXPECT_DOUBLE_EQ(tile(img).top(), k.top);
        EXPECT_TRUE(tile(img).visible());
        EXPECT_EQ(table::shownTilePicture(c(), img), table::tilePicture(3, k.tile));
        // Exactly one of the four kind counters goes up for each accepted single kong.
        EXPECT_EQ(r.hongZhongGangs + r.baoGangs + r.pizi1Gangs + r.pizi2Gangs, 1);
        // The replacement for a kong is drawn from the back of the wall.
        EXPECT_FALSE(t.drawFromHead);
        EXPECT_TRUE(t.afterGang);
    }
}

// The first 红中 kong takes the last back (image 36) and the second takes the next (35). The second
// sits one 18 px step higher, at 482. Two backs leave, so 13 becomes 11.
TEST_F(ActionDisplay, TheSecondHongZhongKongStandsHigherAndOnlyTheFirstIsKept) {
    rightRow(13);
    c().table.specialMode = SpecialMode::HongZhong;
    claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, HongZhong});
    claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, HongZhong});
    const auto& t = c().table;
    EXPECT_EQ(t.custom[3].hongZhongGangs, 2);
    EXPECT_EQ(t.singleGangImg[3][0], 36);
    EXPECT_EQ(t.singleGangImg[3][1], 35);
    EXPECT_DOUBLE_EQ(tile(35).top(), 500 - 18);
    EXPECT_EQ(t.custom[3].slots[0].img, 36) << "slot 0 keeps the first 红中 kong";
    EXPECT_EQ(t.custom[3].concealedCount, 11);
}

// The 碰 leaves 11 backs and the kong takes one more, leaving 10. The 碰's middle slot 3 lies at 500
// − 3·18 = 446, and the kong's tile goes 17 px above that, at 429, at the same left.
TEST_F(ActionDisplay, KaiGangLiesOnTheMiddleOfTheSeatsPeng) {
    rightRow(13);
    c().table.curTileImg = 60;
    claims::showAction(c(), OpPeng, RightSeat, {Wan(4), Wan(4), Wan(4)});
    claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, Wan(4)});
    const auto& r = c().table.custom[3];
    EXPECT_EQ(r.concealedCount, 10);
    const int img = c().table.curTileImg;
    EXPECT_DOUBLE_EQ(tile(img).left(), tile(r.slots[3].img).left());
    EXPECT_DOUBLE_EQ(tile(img).top(), 500 - 3 * (35 - 17) - 17);
    EXPECT_EQ(table::shownTilePicture(c(), img), table::tilePicture(3, Wan(4)));
    // A kong laid on a 碰 counts as none of the four stacked kinds.
    EXPECT_EQ(r.hongZhongGangs + r.baoGangs + r.pizi1Gangs + r.pizi2Gangs, 0);
}

// Another seat's 开杠 without a 碰 of its tile still takes the row's last
// back out of the row: it becomes the tile in play and shows again, face
// down and at the meld size, where it lay.
TEST_F(ActionDisplay, AnotherSeatsKaiGangWithoutAPengTakesTheTileFromTheRow) {
    rightRow(13);
    // Moves the last back away from the row. The check can then see that it stays where it lay but
    // takes the 45 × 35 action size.
    tile(36).move(700, 200, 35, 66);
    claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, Wan(4)});
    const auto& r = c().table.custom[3];
    EXPECT_EQ(r.concealedCount, 12);
    EXPECT_EQ(r.meldEnd, 4);
    // With no 碰 to lie on, the back is recorded in meld slot 2.
    EXPECT_EQ(r.slots[2].img, 36);
    EXPECT_EQ(c().table.curTileImg, 36);
    EXPECT_EQ(c().table.lastTileCode, Wan(4));
    EXPECT_TRUE(tile(36).visible());
    EXPECT_DOUBLE_EQ(tile(36).left(), 700);
    EXPECT_DOUBLE_EQ(tile(36).top(), 200);
    EXPECT_DOUBLE_EQ(tile(36).width(), 45);
    EXPECT_DOUBLE_EQ(tile(36).height(), 35);
    EXPECT_EQ(table::shownTilePicture(c(), 36), -1) << "no face";
    EXPECT_TRUE(sim.process.logged("no 碰 of that tile"));
}

// Four wild kongs are already counted, so a fifth is refused. The row keeps all 13 backs and the
// counter stays at 4.
TEST_F(ActionDisplay, AFifthSingleKongOfAKindLeavesTheRowAsItWas) {
    rightRow(13);
    c().table.wildTile = Tong(9);
    c().table.custom[3].baoGangs = 4;
    claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, Tong(9)});
    EXPECT_EQ(c().table.custom[3].concealedCount, 13);
    EXPECT_EQ(c().table.custom[3].baoGangs, 4);
    EXPECT_TRUE(sim.process.logged("a fifth of its kind"));
}

// Whatever the table makes of a single kong, its replacement comes from the
// back of the wall; the own seat's tile leaves the hand, so the replacement
// makes a discard due again.
TEST_F(ActionDisplay, ARefusedSingleKongStillDrawsItsReplacementFromTheBack) {
    // Each case is a single kong that the table refuses or only partly shows. Every case must
    // still draw from the back.
    struct Case {
        const char* name;
        int seat;
        int wild;
        int baoGangs;
        int tile;
        int ownLeft;  // the own tile that leaves the hand's row, or 0
    };
    // In the last case the kong names Tong(9), which the hand lacks. The case expects Tong(7), the
    // fourteenth tile listed, to leave the row instead.
    const Case cases[] = {
        {"another seat's 开杠 without a 碰", RightSeat, 0, 0, Wan(4), 0},
        {"another seat's fifth wild kong", RightSeat, Tong(9), 4, Tong(9), 0},
        {"own 开杠 without a 碰", OwnSeat, 0, 0, Wan(5), Wan(5)},
        {"own fifth wild kong", OwnSeat, Wan(5), 4, Wan(5), Wan(5)},
        {"own kong of a tile not in the hand", OwnSeat, 0, 0, Tong(9), Tong(7)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().table = table::TableState{};
        c().claims.pending = {};
        rightRow(13);
        ownHand({Wan(1), Wan(3), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5),
                 Tong(6), Tong(7)});
        auto& t = c().table;
        t.wildTile = k.wild;
        // View 0 is the own seat and view 3 the right seat, so the preset count goes to the seat
        // that declares the kong.
        t.custom[k.seat == OwnSeat ? 0 : 3].baoGangs = k.baoGangs;
        claims::showAction(c(), OpSingleGang, k.seat, {0, 0, k.tile});
        EXPECT_FALSE(t.drawFromHead);
        EXPECT_TRUE(t.afterGang);
        EXPECT_EQ(t.custom[0].baoGangs + t.custom[3].baoGangs, k.baoGangs) << "nothing stacked";
        const auto& own = t.custom[0];
        // Another seat's kong leaves the own fourteen tiles untouched.
        if (k.ownLeft == 0) {
            EXPECT_EQ(own.concealedCount, 14);
            continue;
        }
        EXPECT_EQ(own.concealedCount, 13);
        // 13 left plus the replacement makes 14, and 14 − 2 = 12 is a multiple of 3.
        EXPECT_EQ((own.concealedCount + 1 - 2) % 3, 0) << "the replacement makes a discard due";
        int left = 0;
        // Counts the kong's tile among the concealed slots. Every tile that is left must also
        // still be visible.
        for (int i = own.firstConcealed; i < own.firstConcealed + own.concealedCount; ++i) {
            left += own.slots[static_cast<std::size_t>(i)].tile == k.ownLeft ? 1 : 0;
            EXPECT_TRUE(tile(own.slots[static_cast<std::size_t>(i)].img).visible());
        }
        EXPECT_EQ(left, 0) << "the kong's tile is out of the row";
        // The control that held the kong's tile is hidden rather than shown.
        EXPECT_FALSE(tile(t.curTileImg).visible());
    }
}

TEST_F(ActionDisplay, OwnWildKongGoesBesideTheHandAndTheRowClosesUp) {
    thirteen();  // Wan(5) in slot 6, image 106
    c().table.wildTile = Wan(5);
    claims::showAction(c(), OpSingleGang, OwnSeat, {0, 0, Wan(5)});
    const auto& t = c().table;
    const auto& r = t.custom[0];
    EXPECT_EQ(r.concealedCount, 12);
    EXPECT_EQ(r.baoGangs, 1);
    // Column 4 is the wild column here too, as it was for the right seat.
    EXPECT_EQ(t.singleGangImg[0][4], 106);
    EXPECT_DOUBLE_EQ(tile(106).left(), 50 + (48 - 5));
    EXPECT_DOUBLE_EQ(tile(106).top(), 574 + 78 / 4.0);
    EXPECT_EQ(table::shownTilePicture(c(), 106), table::tilePicture(0, Wan(5)));
    EXPECT_EQ(r.slots[6].tile, Wan(6)) << "the row closed the gap";
}

// The discard Tong(7) completes the hand. It is laid one 48 px tile after slot 16's tile, the last
// of the thirteen, at the hand's top and at the own tile width.
TEST_F(ActionDisplay, OwnWinOnADiscardLaysItAfterTheHandAndColoursTheBoard) {
    thirteen();
    c().table.curTileImg = 60;
    c().table.lastTileCode = Tong(7);
    tile(60).move(300, 300, 36, 50);
    claims::showAction(c(), OpHu, OwnSeat, {0, 0, 0});
    const auto& t = c().table;
    EXPECT_EQ(t.winnerView, 0);
    EXPECT_EQ(t.tileW[0], 48);
    EXPECT_EQ(t.tileH[0], 78);
    const ui::Control& last = tile(t.custom[0].slots[16].img);
    EXPECT_DOUBLE_EQ(tile(60).left(), last.left() + 48);
    EXPECT_DOUBLE_EQ(tile(60).top(), t.custom[0].handY);
    EXPECT_DOUBLE_EQ(tile(60).width(), 48);
    EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(0, Tong(7)));
    ASSERT_TRUE(c().results.score);
    // On the score board, row 0 turns red and rows 1..3 green.
    EXPECT_EQ(c().results.score->find("ID", 0)->foreColor(), (ui::Color{255, 0, 0}));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(c().results.score->find("ID", i)->foreColor(), (ui::Color{0, 255, 0}));
}

TEST_F(ActionDisplay, OwnSelfDrawnWinMovesNoTile) {
    thirteen();
    // A fourteenth tile in slot 17 makes the win self-drawn, so the discard's control at 300, 300
    // must not move.
    c().table.custom[0].concealedCount = 14;
    c().table.custom[0].slots[17] = {table::SlotConcealed, Tong(7), 117};
    c().table.curTileImg = 60;
    tile(60).move(300, 300, 36, 50);
    claims::showAction(c(), OpHu, OwnSeat, {0, 0, 0});
    EXPECT_EQ(c().table.winnerView, 0);
    EXPECT_DOUBLE_EQ(tile(60).left(), 300);
    EXPECT_EQ(c().table.tileW[0], 48);
}

// Fourteen backs fill slots 4..17 with images 24..37. Four leave for the kong, leaving 10. The
// last back, 37, becomes the tile in play and shows lying face down. One reveal entry records the
// tile and view 3, and the view is not marked opened.
TEST_F(ActionDisplay, AnotherSeatsConcealedKongIsFourBacksAndARevealEntry) {
    rightRow(14);
    claims::showAction(c(), OpAnGang, RightSeat, {0, 0, Tong(7)});
    const auto& t = c().table;
    EXPECT_EQ(t.custom[3].concealedCount, 10);
    EXPECT_EQ(t.curTileImg, 20 + 17);
    EXPECT_EQ(t.anGangCount, 1);
    EXPECT_EQ(t.anGangTile[0], Tong(7));
    EXPECT_EQ(t.anGangView[0], 3);
    EXPECT_EQ(table::shownTilePicture(c(), 37), table::lyingBack(3));
    EXPECT_FALSE(t.drawFromHead);
    EXPECT_TRUE(t.afterGang);
    EXPECT_FALSE(c().claims.viewOpened[3]);
}

// Another seat's 吃 and kongs keep in their meld slots the state and tile the
// slot copies brought; only a 碰 is marked, for a single kong laid on it later.
TEST_F(ActionDisplay, OnlyAnotherSeatsPengMarksItsMeldSlots) {
    struct Case {
        int op;
        int rowLength;
        bool marked;
    };
    for (const Case k :
         {Case{OpChi, 13, false}, Case{OpPeng, 13, true}, Case{OpMingGang, 13, false}, Case{OpAnGang, 14, false}}) {
        SCOPED_TRACE(k.op);
        c().table = table::TableState{};
        c().table.custom[0].seat = OwnSeat;
        rightRow(k.rowLength);
        auto& r = c().table.custom[3];
        // What the row's slots held: the copies bring it along.
        for (int i = 4; i < 4 + k.rowLength; ++i) r.slots[static_cast<std::size_t>(i)].tile = 0x70 + i;
        c().table.curTileImg = 60;
        // 吃 names its three tiles. The kongs name only the third, and the 碰 is shown as three
        // Wan(4).
        const std::array<int, 3> tiles = k.op == OpChi ? std::array{Wan(3), Wan(4), Wan(5)} : std::array{0, 0, Wan(4)};
        const std::array<int, 3> shown = k.op == OpPeng ? std::array{Wan(4), Wan(4), Wan(4)} : tiles;
        claims::showAction(c(), k.op, RightSeat, shown);
        EXPECT_EQ(r.meldEnd, 7);
        for (int s = 2; s <= 4; ++s) {
            const auto& slot = r.slots[static_cast<std::size_t>(s)];
            if (k.marked) {
                EXPECT_EQ(slot.state, table::SlotPeng) << s;
                EXPECT_EQ(slot.tile, Wan(4)) << s;
            } else {
                EXPECT_EQ(slot.state, table::SlotConcealed) << s;
                // Any code of 0x74 or more can only have come from the slot copies, not from the
                // claim.
                EXPECT_GE(slot.tile, 0x74) << s << ": the tile its copy brought";
            }
        }
    }
    // A kong laid later finds the 碰 by its mark.
    c().table = table::TableState{};
    // The own seat must be set on view 0 again, because the reset table has lost it.
    c().table.custom[0].seat = OwnSeat;
    rightRow(13);
    c().table.curTileImg = 60;
    claims::showAction(c(), OpPeng, RightSeat, {Wan(4), Wan(4), Wan(4)});
    claims::showAction(c(), OpSingleGang, RightSeat, {0, 0, Wan(4)});
    // Laid after a marked 碰, the single kong goes onto it. That takes the row from 11 to 10
    // without the refusal being logged.
    EXPECT_FALSE(sim.process.logged("single kong of view 3: no 碰 of that tile; not shown"));
    EXPECT_EQ(c().table.custom[3].concealedCount, 10);
}

// Two backs cannot supply a three-tile meld, so the row keeps its count and the refusal is logged.
TEST_F(ActionDisplay, ARowThatCannotHoldTheMeldIsLeftAlone) {
    rightRow(2);
    claims::showAction(c(), OpChi, RightSeat, {Wan(1), Wan(2), Wan(3)});
    EXPECT_EQ(c().table.custom[3].concealedCount, 2);
    EXPECT_TRUE(sim.process.logged("claim of view 3 does not fit its row; not shown"));
}

TEST_F(ActionDisplay, OwnChiIsLaidLeftOfTheHandAndTheRowClosesUp) {
    thirteen();
    c().table.lastTileCode = Wan(4);
    c().table.curTileImg = 60;
    // Hand slots 5 and 6 hold Wan(3) and Wan(5), which fit round the discard Wan(4).
    ASSERT_TRUE(claims::sendChi(c(), 5, 6));
    claims::showAction(c(), OpChi, OwnSeat, {Wan(3), Wan(5), Wan(4)});
    const auto& r = c().table.custom[0];
    const double lefts[3] = {136, 179, 222};
    const int imgs[3] = {105, 106, 60};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(tile(imgs[k]).left(), lefts[k]) << k;
        EXPECT_DOUBLE_EQ(tile(imgs[k]).top(), 594);
        EXPECT_EQ(tile(imgs[k]).width(), 45);
    }
    EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(0, Wan(4)));
    // Slot 4's tile moved three slots right, slots 7..16 one.
    EXPECT_EQ(r.slots[7].img, 104);
    EXPECT_DOUBLE_EQ(tile(104).left(), 50 + 48 * 7);
    // Slot 16's tile moved one slot right, so the run is slots 7..17 and 13 − 2 = 11 are
    // concealed.
    EXPECT_EQ(r.slots[17].img, 116);
    EXPECT_EQ(r.firstConcealed, 7);
    EXPECT_EQ(r.concealedCount, 11);
    EXPECT_EQ(r.meldEnd, 6);
    EXPECT_EQ(c().table.tileW[0], 48);
    EXPECT_EQ(c().table.tileH[0], 78);
}

TEST_F(ActionDisplay, OwnConfirmationThisClientDidNotSendIsFoundInTheHand) {
    // Wan(3) sits in slots 5 and 6, which the meld search is expected to find, since no claim was
    // sent.
    ownHand(
        {Wan(1), Wan(3), Wan(3), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6)});
    c().table.curTileImg = 60;
    // Stale meld slots from an earlier claim the server never confirmed.
    c().table.custom[0].slots[1] = {table::SlotChi, Tong(9), 99};
    claims::showAction(c(), OpPeng, OwnSeat, {Wan(3), Wan(3), Wan(3)});
    const auto& r = c().table.custom[0];
    EXPECT_EQ(r.slots[1].img, 105);
    EXPECT_EQ(r.slots[2].img, 106);
    EXPECT_EQ(r.slots[3].img, 60);
    EXPECT_EQ(r.slots[1].state, table::SlotPeng);
    EXPECT_EQ(r.concealedCount, 11);
    EXPECT_TRUE(sim.process.logged("own claim 8 confirmed without a matching claim sent; meld found in the hand"));
}

// After an own 吃, 碰, 明杠 or single kong the tiles that close the row up keep
// their top: one the pointer raised stays raised, the others stay on the line.
TEST_F(ActionDisplay, OwnMeldsOtherThanTheConcealedKongKeepTheMovedTilesTop) {
    // Each case sends its claim first, so the confirmation matches a claim this client sent.
    struct Case {
        const char* what;
        std::initializer_list<int> hand;
        int op;
        std::array<int, 3> tiles;
        int raisedSlot;  // a slot whose tile moves
        int landsIn;     // the slot it lands in
    };
    // For 吃, 碰 and 明杠, slot 4's tile moves three slots right into slot 7. For the single kong, the
    // 红中 in slot 6 leaves and slot 10's tile closes up into slot 9.
    const Case cases[] = {
        {"吃",
         {Wan(1), Wan(3), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6)},
         OpChi,
         {Wan(3), Wan(5), Wan(4)},
         4,
         7},
        {"碰",
         {Wan(1), Wan(3), Wan(3), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6)},
         OpPeng,
         {Wan(3), Wan(3), Wan(3)},
         4,
         7},
        {"明杠",
         {Wan(1), Wan(7), Wan(7), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6),
          Tong(7)},
         OpMingGang,
         {Wan(7), Wan(7), Wan(7)},
         4,
         7},
        {"single kong",
         {Wan(1), Wan(2), HongZhong, Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5),
          Tong(6), Tong(7)},
         OpSingleGang,
         {HongZhong, HongZhong, HongZhong},
         10,
         9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().table = table::TableState{};
        c().table.custom[0].seat = OwnSeat;
        c().table.specialMode = SpecialMode::HongZhong;
        // The wild tile stays apart from 红中, so the single-kong case's 红中 is not also wild.
        c().table.wildTile = 0x29;
        ownHand(k.hand);
        c().table.curTileImg = 60;
        // The discard, or the kong's tile, is the third of the claim's tiles.
        c().table.lastTileCode = k.tiles[2];
        tile(60).move(300, 300, 36, 50);
        const int raised = 100 + k.raisedSlot;
        tile(raised).setTop(564);  // raised by the pointer
        const int still = 100 + 16;
        bool sentOk = false;
        // Slot numbers name the hand slots that hold the meld: 5 and 6 for 吃, 5 for the 明杠's first
        // Wan(7), and 6 for the 红中.
        switch (k.op) {
        case OpChi:
            sentOk = claims::sendChi(c(), 5, 6);
            break;
        case OpPeng:
            sentOk = claims::sendPeng(c(), Wan(3));
            break;
        case OpMingGang:
            sentOk = claims::sendMingGang(c(), 5);
            break;
        default:
            sentOk = claims::sendSingleGang(c(), 6);
            break;
        }
        ASSERT_TRUE(sentOk);
        const double leftBefore = tile(raised).left();
        claims::showAction(c(), k.op, OwnSeat, k.tiles);
        const auto& r = c().table.custom[0];
        ASSERT_EQ(r.slots[static_cast<std::size_t>(k.landsIn)].img, raised);
        EXPECT_NE(tile(raised).left(), leftBefore) << "the raised tile moved";
        EXPECT_DOUBLE_EQ(tile(raised).top(), 564);
        EXPECT_DOUBLE_EQ(tile(still).top(), 574);
    }
}

TEST_F(ActionDisplay, OwnConcealedKongRelaysTheRowOnTheHandLine) {
    ownHand({Wan(1), Wan(7), Wan(7), Wan(7), Wan(7), Wan(9), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6),
             Tong(7), Tong(8)});
    tile(113).setTop(564);  // raised by the pointer
    ASSERT_TRUE(claims::sendAnGang(c(), 5));
    claims::showAction(c(), OpAnGang, OwnSeat, {0, 0, Wan(7)});
    const auto& r = c().table.custom[0];
    // The fourth Wan(7), image 108, shows its face while 105 lies face down; 108 takes the left of
    // 106.
    EXPECT_EQ(c().table.curTileImg, 108);
    EXPECT_EQ(table::shownTilePicture(c(), 105), table::lyingBack(0));
    EXPECT_EQ(table::shownTilePicture(c(), 108), table::tilePicture(0, Wan(7)));
    EXPECT_DOUBLE_EQ(tile(108).left(), tile(106).left());
    EXPECT_EQ(r.concealedCount, 10);
    EXPECT_EQ(r.firstConcealed, 7);
    // Slot 4's Wan(1) moves three slots right to slot 7, and slot 9's tile moves one left to slot
    // 8. 14 − 4 = 10 remain in slots 7..16, each at 50 + 48·slot.
    EXPECT_EQ(r.slots[7].img, 104);
    EXPECT_EQ(r.slots[8].img, 109);
    for (int i = 7; i < 17; ++i) {
        EXPECT_DOUBLE_EQ(tile(r.slots[static_cast<std::size_t>(i)].img).left(), 50 + 48 * i);
        EXPECT_DOUBLE_EQ(tile(r.slots[static_cast<std::size_t>(i)].img).top(), 574);
    }
}

// The own exposed kong: the three hand tiles at the meld places with the
// meld size they were given, the claimed discard 18 pixels above the middle
// one and in front, the tiles before the kong three slots right.
TEST_F(ActionDisplay, OwnExposedKongLaysTheDiscardOverTheMiddleTile) {
    thirteen();
    // Slots 7..9 are given Wan(6), with images 107..109, so the 明杠 named by slot 7 finds three of
    // them.
    auto& r = c().table.custom[0];
    r.slots[8] = {table::SlotConcealed, Wan(6), 108};
    r.slots[9] = {table::SlotConcealed, Wan(6), 109};
    r.slots[7] = {table::SlotConcealed, Wan(6), 107};  // 萬 1 3 5 6 6 6 9 …
    c().table.lastTileCode = Wan(6);
    c().table.curTileImg = 60;
    // The discard starts away from the meld, so its final place and z-order are the showAction's
    // work.
    tile(60).move(494, 345, 36, 50);
    ASSERT_TRUE(claims::sendMingGang(c(), 7));
    claims::showAction(c(), OpMingGang, OwnSeat, {0, 0, Wan(6)});
    const double lefts[3] = {136, 179, 222};
    for (int k = 0; k < 3; ++k) {
        const ui::Control& x = tile(107 + k);
        EXPECT_DOUBLE_EQ(x.left(), lefts[k]) << k;
        EXPECT_DOUBLE_EQ(x.top(), 594);
        EXPECT_DOUBLE_EQ(x.width(), 45);
        EXPECT_DOUBLE_EQ(x.height(), 60);
        EXPECT_EQ(table::shownTilePicture(c(), 107 + k), table::tilePicture(0, Wan(6)));
    }
    // The discard takes the middle tile's left, 179, and sits 18 px above its top of 594, at 576.
    EXPECT_DOUBLE_EQ(tile(60).left(), 179);
    EXPECT_DOUBLE_EQ(tile(60).top(), 576);
    EXPECT_DOUBLE_EQ(tile(60).width(), 45);
    EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(0, Wan(6)));
    // The z-order of a tile control within the table picture box.
    auto z = [&](int img) { return c().pic1->zIndexOf(tile(img)); };
    EXPECT_GT(z(60), z(108));
    // Slots 4..6 moved three slots right, the row after the kong stayed.
    EXPECT_EQ(r.slots[7].img, 104);
    EXPECT_DOUBLE_EQ(tile(104).left(), 50 + 48 * 7);
    EXPECT_EQ(r.slots[10].img, 110);
    EXPECT_DOUBLE_EQ(tile(110).left(), 50 + 48 * 10);
    EXPECT_EQ(r.firstConcealed, 7);
    EXPECT_EQ(r.concealedCount, 10);
    EXPECT_EQ(r.meldEnd, 6);
    EXPECT_TRUE(c().claims.viewOpened[0]);
    EXPECT_FALSE(c().table.drawFromHead);
    EXPECT_TRUE(c().table.afterGang);
    EXPECT_EQ(c().table.tileW[0], 48);
}

// Another seat's exposed kong: three faces from its row, the claimed
// discard raised 18 pixels over the middle tile.
TEST_F(ActionDisplay, AnotherSeatsExposedKongRaisesTheDiscardOverTheMiddleTile) {
    // Three backs leave, so 13 becomes 10.
    rightRow(13);
    c().table.curTileImg = 60;
    claims::showAction(c(), OpMingGang, RightSeat, {Tong(7), Tong(7), Tong(7)});
    const auto& r = c().table.custom[3];
    EXPECT_EQ(r.concealedCount, 10);
    EXPECT_EQ(r.firstConcealed, 7);
    EXPECT_EQ(r.meldEnd, 7);
    // The first three backs, in reverse order.
    EXPECT_EQ(r.slots[4].img, 24);
    EXPECT_EQ(r.slots[3].img, 25);
    EXPECT_EQ(r.slots[2].img, 26);
    for (int s = 2; s <= 4; ++s) {
        const int img = r.slots[static_cast<std::size_t>(s)].img;
        // Slot s sits at 900 − 5s − 10 across and 500 − 18s down. Slot 3, image 25, lies at 875,
        // 446, so the discard goes to 875, 428.
        EXPECT_DOUBLE_EQ(tile(img).left(), 900 - 5 * s - 10) << s;
        EXPECT_DOUBLE_EQ(tile(img).top(), 500 - s * (35 - 17)) << s;
        EXPECT_EQ(table::shownTilePicture(c(), img), table::tilePicture(3, Tong(7)));
    }
    EXPECT_DOUBLE_EQ(tile(60).left(), tile(25).left());
    EXPECT_DOUBLE_EQ(tile(60).top(), tile(25).top() - 18);
    EXPECT_DOUBLE_EQ(tile(60).width(), 45);
    EXPECT_DOUBLE_EQ(tile(60).height(), 35);
    EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(3, Tong(7)));
    EXPECT_TRUE(c().claims.viewOpened[3]);
    // An exposed kong makes no reveal entry.
    EXPECT_EQ(c().table.anGangCount, 0);
}

// The side seats' single-kong stacks overlap in the order the fix-up after
// each kong leaves them, then the seat's row comes over them (left seat) or
// under them (right seat), and the left seat's bubble and caption on top.
TEST_F(ActionDisplay, SideSeatsKongStacksOverlapInTheirFixedOrder) {
    // Seat bit 8 maps to view 1 here, as bit 2 maps to view 3.
    constexpr int LeftSeat = 8;
    struct Case {
        const char* name;
        SpecialMode mode;
        int seat;
        bool pengFirst;
        std::vector<int> kongs;
        // Stack columns from back to front; -1 stands for the seat's row.
        std::vector<int> order;
    };
    const int p1 = Wan(2);
    const int p2 = Wan(3);
    const int wild = 0x29;
    const Case cases[] = {
        {"left seat, 红中 room",
         SpecialMode::HongZhong,
         LeftSeat,
         false,
         {HongZhong, HongZhong, wild, wild, HongZhong},
         {1, 0, 4, 5, 2, -1}},
        {"left seat, 痞子 room, after a 碰",
         SpecialMode::Pizi,
         LeftSeat,
         true,
         {p1, p1, wild, wild, p2},
         {0, 4, 1, 8, 5, -1}},
        {"right seat, 痞子 room", SpecialMode::Pizi, RightSeat, false, {p2, p1, wild}, {-1, 4, 0, 8}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().table = table::TableState{};
        auto& t = c().table;
        t.specialMode = k.mode;
        t.wildTile = wild;
        t.piziTile1 = k.mode == SpecialMode::Pizi ? p1 : 0;
        t.piziTile2 = k.mode == SpecialMode::Pizi ? p2 : 0;
        const int view = k.seat == LeftSeat ? 1 : 3;
        auto& r = t.custom[static_cast<std::size_t>(view)];
        r.meldEnd = 4;
        r.firstConcealed = 4;
        r.concealedCount = 13;
        r.handX = view == 1 ? 100 : 900;
        r.handY = view == 1 ? 200 : 500;
        // 20 * view + i gives view 1 images 24..36 and view 3 images 64..76, clear of the
        // discard's image 60.
        for (int i = 4; i < 17; ++i) r.slots[static_cast<std::size_t>(i)] = {table::SlotConcealed, 0, 20 * view + i};
        // The 碰 moves meldEnd from 4 to 7 before the kongs are laid.
        if (k.pengFirst) {
            t.curTileImg = 60;
            claims::showAction(c(), OpPeng, k.seat, {Tong(4), Tong(4), Tong(4)});
            ASSERT_EQ(r.meldEnd, 7);
        }
        for (int tile : k.kongs) claims::showAction(c(), OpSingleGang, k.seat, {0, 0, tile});
        // Column -1 looks up the seat's first concealed tile instead of a stack column.
        auto z = [&](int column) {
            const int img = column < 0
                                ? r.slots[static_cast<std::size_t>(r.firstConcealed)].img
                                : t.singleGangImg[static_cast<std::size_t>(view)][static_cast<std::size_t>(column)];
            return zOf(tile(img));
        };
        // Each neighbouring pair in the list must be strictly in rising z order.
        for (std::size_t i = 1; i < k.order.size(); ++i) {
            EXPECT_LT(z(k.order[i - 1]), z(k.order[i])) << k.order[i - 1] << " under " << k.order[i];
        }
        // Only the left seat checks its bubble, Speak 0, above the row, and the caption above the
        // bubble.
        if (view == 1) {
            ASSERT_TRUE(ctl("Speak", 0).visible());
            EXPECT_GT(zOf(ctl("Speak", 0)), z(-1));
            EXPECT_GT(zOf(ctl("Words")), zOf(ctl("Speak", 0)));
        }
    }
}

// Tile controls 0 and 135 carry the pointer handlers, and buttons from the Operation and Gang
// groups carry click handlers.
TEST_F(ActionDisplay, TheClaimHandlersAreOnTheTableControls) {
    EXPECT_TRUE(tile(0).onMouseDown);
    EXPECT_TRUE(tile(135).onMouseMove);
    EXPECT_TRUE(ctl("Operation", 4).onClick);
    EXPECT_TRUE(ctl("Gang", 5).onClick);
}

}  // namespace
}  // namespace mj::test
