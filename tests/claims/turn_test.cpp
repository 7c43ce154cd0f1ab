// The local seat always answers: clicks, buttons, choices and the countdown's
// end, with the messages they send.
#include <gtest/gtest.h>

#include "claims/claim_choices.h"
#include "claims/tile_input.h"
#include "claims_fixture.h"

namespace mj::test {

// Tile codes keep the suit bit in the high nibble and the rank in the low one, the split that
// fullDeal in the dispatcher test makes with tile >> 4 and tile & 15. For example, Wan(7) is 0x47
// and Tong(9) is 0x89.
constexpr int Wan(int r) { return 0x40 + r; }
constexpr int Tong(int r) { return 0x80 + r; }
constexpr int Feng(int r) { return 0x10 + r; }
constexpr int Tiao(int r) { return 0x20 + r; }

namespace {

using Answers = std::vector<std::pair<int, int>>;

}  // namespace

// Each test builds an offer, then acts by a click or by letting the countdown run out, and reads
// the answers that were sent.
class TurnTest : public ClaimsFixture {
protected:
    // Fourteen tiles, so a discard is owed after any answer; Feng(3) lies last and is the tile the
    // default action and auto-play are expected to discard.
    void handOf14() {
        ownHand({Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3),
                 Tong(5), Feng(3)});
    }
    // With the flag set, runOut lets auto-play choose the answer instead of the plain default of
    // pass and discard.
    void autoPlayOn() { c().link.autoPlayOn = true; }
};

namespace {

// ---- no stuck turn: every case still answers the offer by the time-out

TEST_F(TurnTest, WinPressedOnAnOfferLackingFanShowsTheNoticeAndTheTimeOutAnswers) {
    handOf14();
    offer(OpHu | OpAnGang, true);
    // Button 3 of the Operation array, on an offer made with the true flag, sends nothing: it only
    // shows the notice form at alpha 200 and leaves actionState at 0, so the offer stays open for
    // the countdown.
    ctl("Operation", 3).onClick();
    EXPECT_TRUE(c().frmZhahu.visible());
    EXPECT_EQ(c().frmZhahu.alpha(), 200);
    EXPECT_TRUE(answers().empty());
    EXPECT_EQ(c().claims.actionState, 0);
    // The countdown's end sends both answers, command 7 with the pass and command 2 with the
    // discard, and hides the notice.
    runOut();
    // The default action: the pass, then the newest tile.
    EXPECT_EQ(answers(), (Answers{{7, OpPass}, {2, 0x4000 | Feng(3)}}));
    EXPECT_FALSE(c().frmZhahu.visible());
}

TEST_F(TurnTest, KongChoiceIsSentByTheKindItWasFoundAs) {
    // Two 红中 side by side: the 红中 candidate fits no neighbour test, yet it
    // is a single kong; the wild tile is the second candidate.
    ownHand({0x29, HongZhong, HongZhong, Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Tong(1), Tong(2)});
    offer(OpSingleGang);
    // Button 2 shows one Gang picture per candidate; the second picture being visible proves two
    // candidates were found.
    ctl("Operation", 2).onClick();
    ASSERT_TRUE(ctl("Gang", 1).visible());
    // Showing the candidates restarts the countdown at four seconds.
    EXPECT_EQ(c().link.countdownSeconds, 4);
    ctl("Gang", 0).onClick();
    EXPECT_EQ(answers(), (Answers{{7, OpSingleGang}}));
    // Candidate 0 is the 红中 kong, so the fourth value carries 0x2000 | HongZhong while the action
    // stays OpSingleGang.
    EXPECT_EQ(sent()[0].value[3], 0x2000 | HongZhong);
    // Once the offer is answered, the time-out adds nothing.
    runOut();
    EXPECT_EQ(answers().size(), 1u);  // answered once
}

TEST_F(TurnTest, ChiWithFewerThanTwoTilesOfTheSuitPassesAtTheTimeOut) {
    // Only Wan(3) shares the suit of the Wan(4) discard, so no chi shape exists.
    ownHand({Wan(3), Tong(1), Tong(2), Tong(5), Feng(1), Feng(2), Feng(3), Feng(4), Feng(6), Feng(7), Tong(9), Tong(9),
             Tong(8)});
    c().table.lastTileCode = Wan(4);
    offer(OpChi);
    // Pressing chi here sends nothing and leaves the countdown running; the time-out then passes.
    ctl("Operation", 0).onClick();
    EXPECT_TRUE(c().link.turnCountdown.on);
    runOut();
    EXPECT_EQ(answers(), (Answers{{7, OpPass}}));
}

TEST_F(TurnTest, AutoPlayKongWithoutCandidateGoesOnToPassAndDiscard) {
    autoPlayOn();
    // handOf14 holds no four alike, so the concealed-kong offer finds no candidate; auto-play
    // passes and discards, leaving 13 concealed.
    handOf14();
    offer(OpAnGang);
    runOut();
    const Answers a = answers();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (std::pair{7, int{OpPass}}));
    EXPECT_EQ(a[1].first, 2);
    EXPECT_EQ(c().table.custom[0].concealedCount, 13);
}

TEST_F(TurnTest, AutoPlayDeclinesAWinLackingFan) {
    autoPlayOn();
    handOf14();
    // Twenty actions is past the ten that the enough-fan test needs, so the pass here comes from
    // the missing fan and not from the count.
    c().dispatch.actionCount = 20;
    offer(OpHu, true);
    runOut();
    const Answers a = answers();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (std::pair{7, int{OpPass}}));
    EXPECT_EQ(a[1].first, 2);
    // The tile with no partner goes.
    EXPECT_EQ(a[1].second, 0x4000 | Feng(3));
}

// ---- auto-play's other decisions

TEST_F(TurnTest, AutoPlayDeclaresAnEnoughFanWinOnlyAfterNineActions) {
    autoPlayOn();
    handOf14();
    // Nine actions still pass; ten declare the win.
    for (auto [actions, want] : {std::pair{9, int{OpPass}}, {10, int{OpHu}}}) {
        SCOPED_TRACE(actions);
        // The previous round's discard left thirteen tiles, so the hand is laid again, and the
        // sent log is cleared so answers() sees only this round.
        handOf14();
        sim.socket.clearSent();
        c().dispatch.actionCount = actions;
        offer(OpHu);
        runOut();
        ASSERT_FALSE(answers().empty());
        EXPECT_EQ(answers()[0], (std::pair{7, want}));
    }
}

// Auto-play's 胡 on another seat's discard lays that tile beside the hand in
// 48 x 78 at either scale, until the server's confirmation lays it again.
TEST_F(TurnTest, AutoPlaysWinOnADiscardLaysTheTileUnscaled) {
    // Both scales must give the laid tile the same 48 x 78.
    for (const double scale : {1.0, 0.78125}) {
        SCOPED_TRACE(scale);
        c().link.scaleX = c().link.scaleY = scale;
        autoPlayOn();
        ownHand({Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3),
                 Tong(5)});
        c().dispatch.actionCount = 10;
        c().table.lastTileCode = Tong(5);
        c().table.curTileImg = 60;
        // The discard's image starts at a spot and size far from the hand, so only the win's own
        // move can put it where the checks expect.
        tile(60).move(300, 300, 36, 50);
        sim.socket.clearSent();
        offer(OpHu);
        runOut();
        ASSERT_FALSE(answers().empty());
        ASSERT_EQ(answers()[0], (std::pair{7, int{OpHu}}));
        EXPECT_EQ(c().table.tileW[0], 48);
        EXPECT_EQ(c().table.tileH[0], 78);
        // Image 116 stands last in this thirteen-tile hand; the won tile must sit one standing
        // width, 48, to its right, at the hand's top.
        const ui::Control& last = tile(100 + 16);
        EXPECT_DOUBLE_EQ(tile(60).left(), last.left() + 48);
        EXPECT_DOUBLE_EQ(tile(60).top(), c().table.custom[0].handY);
        EXPECT_DOUBLE_EQ(tile(60).width(), 48);
        EXPECT_DOUBLE_EQ(tile(60).height(), 78);
        // The face shown is the view-0 picture of the discarded Tong(5).
        EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(0, Tong(5)));
    }
}

TEST_F(TurnTest, AutoPlayPengsAUsefulPairAndSendsThePairTiles) {
    autoPlayOn();
    ownHand({Wan(1), Wan(2), Wan(3), Tong(9), Tong(9), Feng(1), Feng(2), Wan(5), Wan(6), Wan(7), Tong(4), Tong(5),
             Tong(6)});
    // The Tong(9) discard matches the Tong(9) pair in the hand.
    c().table.lastTileCode = Tong(9);
    c().table.curTileImg = 50;
    offer(OpPeng | OpPass);
    runOut();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].cmd, 7);
    // Each tile value is 0x2000 | Tong(9), and the single message shows that no discard follows
    // the peng here.
    EXPECT_EQ(s[0].value, (std::array{int{OpPeng}, 0x2089, 0x2089, 0x2089}));
    // The discard's image, 50, becomes meld slot 3.
    EXPECT_EQ(c().table.custom[0].slots[3].img, 50);
}

TEST_F(TurnTest, AutoPlayTakesAChiWithTheShapeItScoredBest) {
    autoPlayOn();
    ownHand({Wan(5), Wan(6), Tong(1), Tong(5), Feng(1), Feng(3), Feng(6), Tiao(1), Tiao(2), Tiao(3), Tong(7), Tong(8),
             Tong(9)});
    // Wan(7) fits only with the Wan(5) and Wan(6) in the hand; the chi's tiles go out in rank
    // order.
    c().table.lastTileCode = Wan(7);
    c().table.curTileImg = 60;
    offer(OpChi | OpPass);
    runOut();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u) << "the 吃 answers the offer; no pass, no discard";
    EXPECT_EQ(s[0].cmd, 7);
    EXPECT_EQ(s[0].value, (std::array{int{OpChi}, 0x2045, 0x2046, 0x2047}));
    // Slots 4 and 5 hold the Wan(5) and Wan(6) that the chi takes.
    EXPECT_EQ(c().claims.chiChoiceSlots[0], 4);
    EXPECT_EQ(c().claims.chiChoiceSlots[1], 5);
    EXPECT_EQ(c().table.custom[0].concealedCount, 13);
}

TEST_F(TurnTest, AutoPlayLaysAConcealedKongOfAGoodHand) {
    autoPlayOn();
    ownHand({Wan(5), Wan(5), Wan(5), Wan(5), Tong(1), Tong(2), Tong(3), Tiao(1), Tiao(2), Tiao(3), Tong(6), Tong(7),
             Tong(8), Tong(9)});
    c().table.lastTileCode = Tong(9);
    // Four Wan(5) give one candidate; auto-play answers with that kong alone, with 0x2000 | Wan(5)
    // in each tile value.
    offer(OpAnGang | OpPass);
    runOut();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u) << "the kong answers the offer; no pass, no discard";
    EXPECT_EQ(s[0].cmd, 7);
    EXPECT_EQ(s[0].value, (std::array{int{OpAnGang}, 0x2045, 0x2045, 0x2045}));
    // Fourteen concealed tiles are still counted after the answer is sent.
    EXPECT_EQ(c().table.custom[0].concealedCount, 14);
}

TEST_F(TurnTest, AutoPlayWinsOnAnotherSeatsDiscardAndLaysItByTheHand) {
    autoPlayOn();
    ownHand(
        {Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Feng(3)});
    c().dispatch.actionCount = 10;
    // Feng(3) pairs the lone Feng(3) in the hand, and ten actions let auto-play declare the win.
    c().table.lastTileCode = Feng(3);
    c().table.curTileImg = 60;
    tile(60).move(300, 300, 36, 50);
    offer(OpHu | OpPass);
    runOut();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].cmd, 7);
    EXPECT_EQ(s[0].value[0], OpHu);
    // The discard lies just right of the last concealed tile, standing size,
    // with its face.
    const auto& r = c().table.custom[0];
    // The last concealed tile is found from the seat's firstConcealed and concealedCount rather
    // than from a fixed image.
    const ui::Control& last = tile(r.slots[static_cast<std::size_t>(r.firstConcealed + r.concealedCount - 1)].img);
    EXPECT_DOUBLE_EQ(tile(60).left(), last.left() + 48);
    EXPECT_DOUBLE_EQ(tile(60).top(), r.handY);
    EXPECT_DOUBLE_EQ(tile(60).width(), 48);
    EXPECT_DOUBLE_EQ(tile(60).height(), 78);
    EXPECT_EQ(table::shownTilePicture(c(), 60), table::tilePicture(0, Feng(3)));
    // The won tile lies beside the hand but does not join the concealed count.
    EXPECT_EQ(r.concealedCount, 13);
}

// ---- clicks

TEST_F(TurnTest, ClickDiscardPassesFirstThenDiscardsAndCentresTheTile) {
    handOf14();
    offer(OpAnGang);
    // Image 110 holds Wan(7) in handOf14's order; pressing it answers the open kong offer with a
    // pass before the discard.
    tile(110).onMouseDown({ui::ButtonLeft});
    EXPECT_EQ(answers(), (Answers{{7, OpPass}, {2, 0x4000 | Wan(7)}}));
    EXPECT_EQ(c().table.custom[0].concealedCount, 13);
    EXPECT_EQ(c().table.curTileImg, 110);
    // Placed by the size it stood in the hand with.
    EXPECT_DOUBLE_EQ(tile(110).left(), (1024 - 48) / 2.0);
    EXPECT_DOUBLE_EQ(tile(110).top(), (768 - 78) / 2.0);
    EXPECT_EQ(tile(110).width(), 36);
    // The discard ends the turn, so the countdown stops.
    EXPECT_FALSE(c().link.turnCountdown.on);
    // A second click owes nothing.
    tile(104).onMouseDown({ui::ButtonLeft});
    EXPECT_EQ(answers().size(), 2u);
}

TEST_F(TurnTest, ClickWithAStaleDiscardFlagChangesNothing) {
    ownHand(
        {Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tong(1), Tong(2), Tong(3), Tong(5)});
    // Thirteen tiles owe no discard, so this flag is stale.
    c().table.canDiscard = true;
    // The click clears the flag and leaves tile 106 in slot 6, with nothing sent.
    tile(106).onMouseDown({ui::ButtonLeft});
    EXPECT_TRUE(answers().empty());
    EXPECT_EQ(c().table.custom[0].concealedCount, 13);
    EXPECT_EQ(c().table.custom[0].slots[6].img, 106);
    EXPECT_FALSE(c().table.canDiscard);
}

TEST_F(TurnTest, PengWithoutAPairPassesInstead) {
    ownHand({Wan(1), Wan(2), Wan(3), Tong(9), Feng(1)});
    // The hand holds no Feng(5), let alone a pair of them.
    c().table.lastTileCode = Feng(5);
    offer(OpPeng | OpPass);
    // A peng with no matching pair falls back to a pass.
    ctl("Operation", 1).onClick();
    EXPECT_EQ(answers(), (Answers{{7, OpPass}}));
    EXPECT_EQ(c().table.custom[0].slots[1].tile, 0);  // no meld slot written
}

TEST_F(TurnTest, PassAnswersOnceAndRightClicksNeedThePassButtonUp) {
    handOf14();
    offer(OpAnGang | OpPass);
    // Button 4 passes; the second press and a right-button release on pic1 send nothing more.
    ctl("Operation", 4).onClick();
    ctl("Operation", 4).onClick();
    c().pic1->onMouseUp({ui::ButtonRight});
    EXPECT_EQ(answers(), (Answers{{7, OpPass}}));
    // A discard is due: the countdown keeps running and the tile click is live.
    EXPECT_TRUE(c().link.turnCountdown.on);
    EXPECT_TRUE(c().table.canDiscard);
    sim.socket.clearSent();
    // On a new offer with the discard flag cleared, the right-button release now passes, and
    // actionState becomes 1.
    offer(OpPass);
    c().table.canDiscard = false;
    c().pic1->onMouseUp({ui::ButtonRight});
    EXPECT_EQ(answers(), (Answers{{7, OpPass}}));
    EXPECT_EQ(c().claims.actionState, 1);
}

// The Wan(4) discard fits three shapes, 2-3, 3-5 and 5-6, which explains six Chi pictures: two per
// shape.
TEST_F(TurnTest, ChiChoicePicksThePairOfEitherPicture) {
    ownHand({Wan(2), Wan(3), Wan(3), Wan(5), Wan(6), Tong(1), Tong(2)});
    c().table.lastTileCode = Wan(4);
    c().table.curTileImg = 60;
    offer(OpChi | OpPass);
    ctl("Operation", 0).onClick();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(ctl("Chi", i).visible()) << i;
    // 38.4 is 48 × 0.8 and 62.4 is 78 × 0.8, so the pictures are laid out at scaled standing sizes
    // from 408 and 461.
    EXPECT_DOUBLE_EQ(ctl("Chi", 1).left(), 408 + 38.4);
    EXPECT_DOUBLE_EQ(ctl("Chi", 2).top(), 461 - 62.4 * 0.8);
    // Chi 3 is the second picture of the 3-5 shape.
    ctl("Chi", 3).onClick();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    // (3, 5) with the second 3; the discard last.
    EXPECT_EQ(s[0].value, (std::array{int{OpChi}, 0x2043, 0x2045, 0x2044}));
    // The hand was sorted first: 筒 1 2 in slots 4 and 5, then the 萬 run.
    EXPECT_EQ(c().claims.chiChoiceSlots[0], 8);
    EXPECT_EQ(c().claims.chiChoiceSlots[1], 9);
    // Every picture hides once the answer is sent.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(ctl("Chi", i).visible());
}

TEST_F(TurnTest, DefaultActionPassesAndDiscardsTheNewestTile) {
    handOf14();
    offer(OpPass);
    runOut();
    EXPECT_EQ(answers(), (Answers{{7, OpPass}, {2, 0x4000 | Feng(3)}}));
    EXPECT_EQ(c().table.custom[0].concealedCount, 13);
    // The default discard keeps tileW[0] at 36, while the tile is still centred by the standing
    // width, 48.
    EXPECT_EQ(c().table.tileW[0], 36);
    // Image 117 is Feng(3), the fourteenth tile.
    EXPECT_DOUBLE_EQ(tile(117).left(), (1024 - 48) / 2.0);
    EXPECT_EQ(c().claims.actionState, 3);
}

TEST_F(TurnTest, HoverRaisesOneOwnTileAtATime) {
    handOf14();
    // With anNiuState[2] set, the own hand reacts to hover.
    c().table.anNiuState[2] = true;
    tile(105).onMouseMove({});
    // A hovered tile rises from 574 to 564; moving onto another tile lowers the first.
    EXPECT_EQ(tile(105).top(), 564);
    tile(106).onMouseMove({});
    EXPECT_EQ(tile(105).top(), 574);
    EXPECT_EQ(tile(106).top(), 564);
    c().table.anNiuState[2] = false;
    // With the flag cleared, hover raises nothing.
    tile(107).onMouseMove({});
    EXPECT_EQ(tile(107).top(), 574);
}

// The hand pointer shows only over a tile a click would play, and a tile
// that stops being playable gets the default pointer back.
TEST_F(TurnTest, HoverPointerMarksPlayableOwnTilesOnly) {
    struct Case {
        const char* what;
        int image;
        double top;
        bool spectator;
        bool anNiu;
        int pointer;
    };
    const Case cases[] = {
        {"own tile standing", 105, 574, false, true, ui::PointerCustom},
        {"own tile raised", 105, 564, false, true, ui::PointerCustom},
        {"own tile above the raise", 105, 563, false, true, ui::PointerDefault},
        {"spectator", 105, 574, true, true, ui::PointerDefault},
        {"hand not playable", 105, 574, false, false, ui::PointerDefault},
        {"tile not in the hand", 3, 574, false, true, ui::PointerDefault},
    };
    handOf14();
    // A top of 563 lies above the raised 564, so that case gets the default pointer even though
    // the tile is in the hand.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        tile(k.image).setMousePointer(ui::PointerCustom - k.pointer);  // the other value
        tile(k.image).setTop(k.top);
        c().link.launch.isSpectator = k.spectator;
        c().table.anNiuState[2] = k.anNiu;
        tile(k.image).onMouseMove({});
        EXPECT_EQ(tile(k.image).mousePointer(), k.pointer);
    }
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

TEST_F(TurnTest, PengPlaysTheOwnClaimVoiceAndSendsThePair) {
    auto& own = c().dispatch.player[0];
    own.voiceCode1 = "00";
    own.voiceCode2 = "10";
    own.sex = 1;
    own.voiceSex = 3;
    // The file name joins the two voice codes, sex, voiceSex and 02.wav; the file must be listed
    // in sim.sound.files for the claim voice to play.
    const std::string voice = c().link.sound.voiceDir + "v" + "00" + "10" + "1" + "3" + "02.wav";
    sim.sound.files.insert(voice);
    ownHand({Wan(1), Wan(2), Tong(9), Tong(9), Feng(1)});
    c().table.lastTileCode = Tong(9);
    offer(OpPeng | OpPass);
    // Button 1 claims the Tong(9) pair as a peng.
    ctl("Operation", 1).onClick();
    ASSERT_TRUE(sim.sound.main);
    EXPECT_EQ(sim.sound.main->file, voice);
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].value, (std::array{int{OpPeng}, 0x2089, 0x2089, 0x2089}));
    // actionState 1 marks the offer answered, which is why the second press sends nothing.
    EXPECT_EQ(c().claims.actionState, 1);
    // A second press does nothing.
    ctl("Operation", 1).onClick();
    EXPECT_EQ(sent().size(), 1u);
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

TEST_F(TurnTest, AfterAWinClicksTurnUpConcealedKongsAndTheNextWallTilesOnce) {
    auto& t = c().table;
    // A concealed kong shown from view 2 and two wall tiles wait to be turned up.
    t.anGangImg[0] = 30;
    t.anGangTile[0] = Wan(5);
    t.anGangView[0] = 2;
    t.anGangCount = 1;
    t.wallPeekImg[0] = 0;  // image 0 is a wall place like any other
    t.wallPeekTile[0] = Tiao(3);
    t.wallPeekImg[1] = 41;
    t.wallPeekTile[1] = Tong(6);
    t.wallPeekCount = 2;
    t.wallTail = 41;
    t.indicatorImg = 90;

    // A drawn hand: nothing turns up.
    tile(30).onMouseDown({ui::ButtonLeft});
    // With winnerView unset, the click leaves the kong face-down.
    EXPECT_EQ(t.anGangImg[0], 30);

    // Once a winner is set, a click turns the kong up with view 2's picture and marks it done with
    // -1.
    t.winnerView = 1;
    tile(30).onMouseDown({ui::ButtonLeft});
    EXPECT_EQ(table::shownTilePicture(c(), 30), table::tilePicture(2, Wan(5)));
    EXPECT_EQ(t.anGangImg[0], -1);
    tile(0).onMouseDown({ui::ButtonLeft});
    tile(41).onMouseDown({ui::ButtonLeft});
    EXPECT_EQ(table::shownTilePicture(c(), 0), table::tilePicture(0, Tiao(3)));
    EXPECT_EQ(table::shownTilePicture(c(), 41), table::tilePicture(0, Tong(6)));
    // Turned wall tiles lie in a row from 400 at top 340, 45 apart and 45 wide; the -1 left in
    // each slot makes each turn happen only once.
    for (int i : {0, 1}) {
        const ui::Control& x = tile(i == 0 ? 0 : 41);
        EXPECT_DOUBLE_EQ(x.left(), 400 + 45 * i);
        EXPECT_DOUBLE_EQ(x.top(), 340);
        EXPECT_DOUBLE_EQ(x.width(), 45);
    }
    EXPECT_EQ(t.wallPeekImg[0], -1);
    EXPECT_EQ(t.wallPeekImg[1], -1);
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

TEST_F(TurnTest, OneKongCandidateIsSentOnceByItsKindWhateverBitsWereOffered) {
    ownHand({Wan(5), Wan(5), Wan(5), Wan(5), Tong(1), Tong(2), Tong(3), Tong(4), Tong(5), Tong(6), Tong(7), Tong(8),
             Tong(9), Feng(2)});
    // Feng(6) matches nothing, so the four Wan(5) are the only candidate.
    c().table.lastTileCode = Feng(6);
    offer(OpMingGang | OpAnGang | OpPass);
    // Whatever bits were offered, the single candidate goes out at once as OpAnGang, with no Gang
    // picture.
    ctl("Operation", 2).onClick();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].value, (std::array{int{OpAnGang}, 0x2045, 0x2045, 0x2045}));
    EXPECT_FALSE(ctl("Gang", 0).visible());
}

TEST_F(TurnTest, OneChiShapeIsSentAtOnceWithoutPictures) {
    ownHand({Wan(5), Wan(6), Tong(1), Tong(5), Feng(1)});
    c().table.lastTileCode = Wan(7);
    c().table.curTileImg = 60;
    offer(OpChi | OpPass);
    ctl("Operation", 0).onClick();
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    // Wan(5), Wan(6) and the Wan(7) discard form the only shape, so it goes out at once and the
    // Operation buttons hide.
    EXPECT_EQ(s[0].value, (std::array{int{OpChi}, 0x2045, 0x2046, 0x2047}));
    EXPECT_FALSE(ctl("Chi", 0).visible());
    EXPECT_FALSE(ctl("Operation", 0).visible());
}

}  // namespace
}  // namespace mj::test
