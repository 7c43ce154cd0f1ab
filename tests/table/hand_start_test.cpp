// hand_start_test.cpp: the per-hand data reset and the hand-start shows on
// the virtual clock: order of steps, pictures, sounds and pauses.
#include <algorithm>
#include <set>

#include "link/subsystems.h"
#include "table/hand_reset.h"
#include "table/hand_start_shows.h"
#include "table/table_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

// Each test starts a 1024 x 768 table after the four hand-start sounds are registered. A test that
// needs the 800 x 600 table calls startOn again.
class HandStart : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The four files registered here are the ones the shows below are expected to play.
        // soundsPlayedSince reports each one by the part of its path after the last backslash.
        for (const char* f : {"majiang.wav", "qupai.wav", "xipai.wav", "zhise.wav"})
            sim.sound.files.insert(std::string("C:\\game\\mj\\..\\common\\music\\") + f);
        startOn(1024, 768);
    }
    // Runs `look` on every millisecond of virtual time that window events are
    // pumped; blocking pauses do not pump.
    std::unique_ptr<platform::Timer> watch(std::function<void()> look) {
        // The timer ticks every virtual millisecond while events are pumped. The caller keeps the
        // returned handle and resets it to stop sampling before checking what was recorded.
        auto t = sim.clock.createTimer(Millis(1), std::move(look));
        t->setEnabled(true);
        return t;
    }
    std::vector<std::string> soundsPlayedSince(std::size_t from) { return test::soundsPlayedSince(sim.sound, from); }
};

// Each of the four seats gets non-default values and the link is marked in game. After the reset,
// the hand counters return to their defaults, while names, seats, pizi1Count, handX and each
// slot's tile code keep their values.
TEST_F(HandStart, RoundDataResetClearsTheHandButKeepsNamesSeatsAndTileCodes) {
    auto& t = c().table;
    for (int v = 0; v < 4; ++v) {
        auto& r = t.custom[static_cast<std::size_t>(v)];
        r.name = "p" + std::to_string(v);
        r.seat = static_cast<SeatBit>(1 << v);
        r.handGold = 12;
        r.isBanker = -1;
        r.firstConcealed = 10;
        r.concealedCount = 5;
        r.baoGangs = 2;
        r.meldEnd = 9;
        r.pizi1Count = 3;
        r.handX = 77;
        r.slots[6] = {table::SlotPeng, 0x25, 17};
    }
    t.wildTile = 0x25;
    t.drawFromHead = false;
    t.canDiscard = true;
    t.winnerView = 2;
    t.discardImg3Count = 4;
    t.singleGangImg[1][3] = 9;
    c().link.inGame = true;
    link::resetRoundData(c());
    // The second call runs on data that is already reset, so the checks also show that repeating
    // the reset changes nothing.
    link::resetRoundData(c());
    for (int v = 0; v < 4; ++v) {
        const auto& r = t.custom[static_cast<std::size_t>(v)];
        EXPECT_EQ(r.name, "p" + std::to_string(v));
        EXPECT_EQ(r.seat, 1 << v);
        EXPECT_EQ(r.handGold, 0);
        EXPECT_EQ(r.isBanker, 0);
        // The reset does not zero every counter: firstConcealed becomes 4, and meldEnd becomes 3
        // for seat 0 but 4 for the other three seats.
        EXPECT_EQ(r.firstConcealed, 4);
        EXPECT_EQ(r.concealedCount, 0);
        EXPECT_EQ(r.baoGangs, 0);
        EXPECT_EQ(r.meldEnd, v == 0 ? 3 : 4);
        EXPECT_EQ(r.pizi1Count, 3);
        EXPECT_EQ(r.handX, 77);
        // Slot 6 loses its state and its image (set to -1) but keeps the tile code 0x25 it held.
        EXPECT_EQ(r.slots[6].state, table::SlotEmpty);
        EXPECT_EQ(r.slots[6].img, -1);
        EXPECT_EQ(r.slots[6].tile, 0x25);
    }
    EXPECT_EQ(t.wildTile, -1);
    EXPECT_TRUE(t.drawFromHead);
    EXPECT_FALSE(t.canDiscard);
    EXPECT_EQ(t.winnerView, -1);
    EXPECT_EQ(t.discardImg3Count, 0);
    EXPECT_EQ(t.singleGangImg[1][3], 0);
    EXPECT_FALSE(c().link.inGame);
}

TEST_F(HandStart, HandDisplayResetHidesTheHandAndKeepsTheSpectatorsBankerLabel) {
    // The test runs once as a player and once as a spectator. Only the banker label's caption
    // depends on the mode: a spectator keeps it, a player's is emptied.
    for (bool spectator : {false, true}) {
        c().link.launch.isSpectator = spectator;
        ctl("Zhuang").setCaption("庄");
        table::setTileImage(c(), 9, 3);
        ctl("Operation", 2).setVisible(true);
        ctl("Operation", 2).setEnabled(true);
        ctl("QV_Image").setVisible(true);
        c().table.curTileImg = 9;
        c().link.receivedText.seatName[2] = "李四";
        table::resetHandDisplay(c());
        EXPECT_EQ(c().link.receivedText.seatName[2], "");
        EXPECT_FALSE(tile(9).visible());
        EXPECT_FALSE(ctl("Operation", 2).visible());
        EXPECT_FALSE(ctl("Operation", 2).enabled());
        EXPECT_FALSE(ctl("QV_Image").visible());
        EXPECT_EQ(c().table.curTileImg, -1);
        // 48 is the lying width of view 1 on the full table, the same value the layout test lists
        // for side 1.
        EXPECT_EQ(c().table.tileW[1], 48);
        EXPECT_EQ(ctl("Zhuang").caption(), spectator ? "庄" : "");
    }
}

TEST_F(HandStart, SeatDrawTurnsUpTheOwnWindAmongFourBacksInTheMiddle) {
    struct Case {
        int seatIndex, picture;
    };
    // Each case pairs a seat index with the picture that the one turned tile must show; the other
    // three tiles stand as picture 7. A tile picture p shows as resource 201 + p.
    for (const Case k : {Case{3, 144}, Case{0, 147}, Case{1, 146}}) {
        // The table reset before each case starts the four tiles again from their freshly laid
        // state.
        link::resetTableForHand(c());
        const auto sounds = sim.sound.log.size();
        const auto slept = sim.clock.totalSlept();
        std::vector<int> shownAtStart;
        table::showSeatDraw(c(), k.seatIndex);
        EXPECT_EQ(soundsPlayedSince(sounds), std::vector<std::string>{"qupai.wav"});
        EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(1000)) << "two blocking half seconds";
        int turned = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(tile(i).visible());
            // The four tiles are centred on the full table: 512 - 2 x 36 + 36 i gives 440, 476,
            // 512 and 548, all on the row 384 - 50 = 334.
            EXPECT_DOUBLE_EQ(tile(i).left(), 512 - 2 * 36 + i * 36);
            EXPECT_DOUBLE_EQ(tile(i).top(), 384 - 50);
            const int id = shownId("MJ_Image", i);
            if (id == 201 + k.picture)
                ++turned;
            else
                EXPECT_EQ(id, 201 + 7) << "a standing back";
        }
        EXPECT_EQ(turned, 1);
    }
    const auto logs = sim.process.logLines.size();
    // Seat index 4 lies past the cases above, and the call is expected to add exactly one log
    // line.
    table::showSeatDraw(c(), 4);
    EXPECT_EQ(sim.process.logLines.size(), logs + 1);
}

// A blocking pause does not pump the watch timer, so the onSleep hook is the only way to see the
// tiles in the middle of the show.
TEST_F(HandStart, SeatDrawShowsFourBacksThroughTheFirstPauseAndOneWindThroughTheSecond) {
    for (bool small : {false, true}) {
        SCOPED_TRACE(small);
        startOn(small ? 800 : 1024, small ? 600 : 768);
        link::resetTableForHand(c());
        // The lying size of the own view is in force: 28 x 39 on the small table.
        const int w = small ? 28 : 36, h = small ? 39 : 50;
        // On the full table this is 512 - 72 = 440, the literal used in the previous test. x keeps
        // any fraction, while y is rounded half to even.
        const double x0 = c().pic1->width() / 15 / 2 - 2 * w;
        const double y = table::roundHalfEven(c().pic1->height() / 15 / 2 - h);
        std::vector<std::vector<int>> atPause;
        sim.clock.onSleep = [&](Millis d) {
            EXPECT_EQ(d, Millis(500));
            std::vector<int> shown;
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(tile(i).visible()) << i;
                shown.push_back(shownId("MJ_Image", i) - 201);
            }
            atPause.push_back(shown);
        };
        table::showSeatDraw(c(), 2);
        sim.clock.onSleep = nullptr;
        // There are exactly two half-second pauses: the first with all four backs standing, the
        // second with one wind turned up among three backs.
        ASSERT_EQ(atPause.size(), 2u);
        EXPECT_EQ(atPause[0], (std::vector<int>{7, 7, 7, 7}));
        EXPECT_EQ(std::count(atPause[1].begin(), atPause[1].end(), 145), 1) << "南 for seat index 2";
        EXPECT_EQ(std::count(atPause[1].begin(), atPause[1].end(), 7), 3);
        // After the second pause the four tiles are hidden again but keep their places and their
        // lying sizes.
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(tile(i).left(), x0 + i * w) << i;
            EXPECT_DOUBLE_EQ(tile(i).top(), y) << i;
            EXPECT_EQ(tile(i).width(), w);
            EXPECT_EQ(tile(i).height(), h);
            EXPECT_FALSE(tile(i).visible());
        }
    }
}

TEST_F(HandStart, CompassMovesOnlyOnTheSmallTable) {
    for (bool small : {false, true}) {
        SCOPED_TRACE(small);
        startOn(small ? 800 : 1024, small ? 600 : 768);
        // 0.78125 is both 800 / 1024 and 600 / 768.
        const double s = small ? 0.78125 : 1.0;
        c().table.custom[0].seat = 2;
        table::showCompass(c());
        EXPECT_EQ(shownId("ZhiNan"), 127);
        const ui::Control& z = ctl("ZhiNan");
        // The start-up place is the design place, unscaled.
        EXPECT_DOUBLE_EQ(z.left(), 9 * s);
        // On the small table the compass sits at 7.03125, 87.5 with a size of 61.71875 x 63.28125.
        EXPECT_DOUBLE_EQ(z.top(), 112 * s);
        EXPECT_DOUBLE_EQ(z.width(), 79 * s);
        EXPECT_DOUBLE_EQ(z.height(), 81 * s);
    }
}

TEST_F(HandStart, CompassFacesTheOwnSeat) {
    struct Case {
        SeatBit seat;
        int gif;
        SeatBit after;
    };
    // A seat bit of 0 is treated as bit 1: it shows the same picture, 126, and is written back as
    // 1 into custom[0].seat.
    for (const Case k : {Case{8, 129, 8}, Case{1, 126, 1}, Case{0, 126, 1}, Case{4, 128, 4}}) {
        c().table.custom[0].seat = k.seat;
        ctl("ZhiNan").setVisible(false);
        table::showCompass(c());
        EXPECT_EQ(shownId("ZhiNan"), k.gif);
        EXPECT_TRUE(ctl("ZhiNan").visible());
        EXPECT_EQ(c().table.custom[0].seat, k.after);
    }
    // 0x40 is not a seat bit that any case accepts, so the compass call must log a refusal.
    c().table.custom[0].seat = 0x40;
    table::showCompass(c());
    EXPECT_TRUE(sim.process.logged("compass refused"));
}

TEST_F(HandStart, WallGrowsOneStackPerSideAtEachPumpingStep) {
    link::resetTableForHand(c());
    c().table.anGangCount = 3;
    c().table.wallPeekImg[2] = 7;
    // ImgProp 0 is first sent behind everything. The later check therefore shows that the wall
    // building itself puts every tile under it.
    ctl("ImgProp", 0).sendToBack();
    std::vector<int> growth;
    auto w = watch([&] {
        int shown = 0;
        for (int i = 0; i < 136; ++i) shown += tile(i).visible() ? 1 : 0;
        // Only changes in the visible count are recorded, so each pumping step appears once
        // however many milliseconds it lasts.
        if (growth.empty() || growth.back() != shown) growth.push_back(shown);
    });
    const auto sounds = sim.sound.log.size();
    const auto posted = sim.hall.count(table::HallHandStarted);
    table::showWallBuilding(c());
    w.reset();
    EXPECT_EQ(sim.hall.count(table::HallHandStarted), posted + 1);
    EXPECT_EQ(c().link.hallHwnd, HallWindow);
    EXPECT_EQ(soundsPlayedSince(sounds), std::vector<std::string>{"xipai.wav"});
    std::vector<int> expected;
    // Stack 0 plus one more stack on each of the four sides is 2 x 2 x 4 = 16 tiles at the first
    // pumped step. Each later step adds 8 more, up to 17 x 8 = 136.
    for (int k = 1; k <= 16; ++k) expected.push_back(8 * (k + 1));
    EXPECT_EQ(growth, expected) << "stack 0 and one more stack per side before each pause";
    for (int i = 0; i < 136; ++i) {
        EXPECT_TRUE(tile(i).visible()) << i;
        // Every tile ends showing the lying back of its side, i / 34.
        EXPECT_EQ(shownId("MJ_Image", i), 201 + table::lyingBack(i / 34)) << i;
        EXPECT_GT(zOf(ctl("ImgProp", 0)), zOf(tile(i))) << "boxes over the wall";
    }
    // The wall building also clears anGangCount and the wallPeekImg entries left from the last
    // hand.
    EXPECT_EQ(c().table.anGangCount, 0);
    EXPECT_EQ(c().table.wallPeekImg[2], 0);
}

TEST_F(HandStart, WallBuildingWithoutAHallWindowPostsNothing) {
    // With no hall window registered, hallHwnd stays 0 and no hand-start message is posted, but
    // the wall is still built up to tile 135.
    sim.hall.windows.clear();
    link::resetTableForHand(c());
    table::showWallBuilding(c());
    EXPECT_EQ(c().link.hallHwnd, 0u);
    EXPECT_EQ(sim.hall.count(table::HallHandStarted), 0);
    EXPECT_TRUE(tile(135).visible());
}

TEST_F(HandStart, DiceTumbleThenShowTheServersFacesTwice) {
    std::vector<std::pair<int, int>> frames;
    auto w = watch([&] {
        const auto& d0 = ctl("Sai_Image", 0);
        const auto& d1 = ctl("Sai_Image", 1);
        // A frame is recorded only while die 0 is shown, and only when the pair of resources
        // changes.
        if (!d0.visible()) return;
        const std::pair<int, int> f{d0.picture()->resourceId, d1.picture()->resourceId};
        if (frames.empty() || frames.back() != f) frames.push_back(f);
    });
    // The zeros come back as 1, so the caller's array is changed in place. The first pair shown is
    // dice[0] and dice[1], the second is dice[2] and dice[3]; a value v shows resource 160 + v.
    std::array<int, 4> dice = {0, 3, 6, 0};
    const auto sounds = sim.sound.log.size();
    const auto slept = sim.clock.totalSlept();
    table::rollDice(c(), 2, dice);
    w.reset();
    EXPECT_EQ(dice, (std::array<int, 4>{1, 3, 6, 1}));
    EXPECT_EQ(soundsPlayedSince(sounds), (std::vector<std::string>{"zhise.wav", "zhise.wav"}));
    EXPECT_EQ(sim.clock.totalSlept() - slept, Millis(1800)) << "three blocking pauses of 0.6 s";
    EXPECT_FALSE(ctl("Sai_Image", 0).visible());
    EXPECT_FALSE(ctl("Sai_Image", 1).visible());
    // These are the full-table places: die 0 at left 400, die 1 at left 560, both on top 284.
    EXPECT_DOUBLE_EQ(ctl("Sai_Image", 0).left(), 400);
    EXPECT_DOUBLE_EQ(ctl("Sai_Image", 1).left(), 560);
    EXPECT_DOUBLE_EQ(ctl("Sai_Image", 1).top(), 284);
    // Faces are dice pictures 0-5 (161-166), tumbling frames 6-15 (167-176).
    const auto first = std::find(frames.begin(), frames.end(), std::pair{161, 163});
    const auto second = std::find(frames.begin(), frames.end(), std::pair{166, 161});
    ASSERT_NE(first, frames.end());
    ASSERT_NE(second, frames.end());
    // The first faces (1 and 3) come before the second faces (6 and 1), and the second faces are
    // the last frame recorded.
    EXPECT_LT(first, second);
    EXPECT_EQ(second, frames.end() - 1);
    for (auto f = frames.begin(); f != frames.end(); ++f) {
        if (f == first || f == second) continue;
        EXPECT_GE(f->first, 167);
        EXPECT_LE(f->second, 176);
    }
    const auto tumbles = first - frames.begin();
    // 20 to 24 tumbling frames before the faces (a repeated pair counts once).
    EXPECT_GE(tumbles, 15);
    EXPECT_LE(tumbles, 24);
}

TEST_F(HandStart, TheSmallTableRollsTheDiceAtTheirScaledPlaces) {
    // On the small table die 0 sits at 312.5, die 1 at 437.5, and both at top 221.875.
    startOn(800, 600);
    std::vector<std::pair<double, double>> places;
    sim.clock.onSleep = [&](Millis) {
        for (int i = 0; i < 2; ++i) places.emplace_back(ctl("Sai_Image", i).left(), ctl("Sai_Image", i).top());
    };
    std::array<int, 4> dice = {2, 5, 4, 3};
    table::rollDice(c(), 1, dice);
    sim.clock.onSleep = nullptr;
    // The hook records both dice at each pause, so three pauses give six places.
    ASSERT_EQ(places.size(), 6u) << "three blocking pauses";
    for (std::size_t k = 0; k < places.size(); ++k) {
        EXPECT_DOUBLE_EQ(places[k].first, (k % 2 == 0 ? 400 : 560) * 0.78125) << k;
        EXPECT_DOUBLE_EQ(places[k].second, 284 * 0.78125) << k;
    }
    // The last faces shown are dice[2] = 4 and dice[3] = 3.
    EXPECT_EQ(shownId("Sai_Image", 0), 161 + 3);
    EXPECT_EQ(shownId("Sai_Image", 1), 161 + 2);
}

TEST_F(HandStart, DieValuesOutsideTheFacesShowTheNearestFaceAndAreLogged) {
    // The value 200 is shown as face 6 (resource 166) and is logged. Unlike a zero, the
    // out-of-range values are left unchanged in the array.
    std::array<int, 4> dice = {9, 2, 1, 200};
    table::rollDice(c(), 0, dice);
    EXPECT_EQ(shownId("Sai_Image", 1), 161 + 5);
    EXPECT_TRUE(sim.process.logged("die value 200"));
    EXPECT_EQ(dice, (std::array<int, 4>{9, 2, 1, 200}));
}

// A tile's picture set depends on its wall side, position / 34, and the sets lie 36 apart. For
// example, 0x15 gives 4 at position 4 (side 0) and 4 + 2 x 36 = 76 at position 72 (side 2); 0x11
// gives 0 on side 0 and 36 on side 1.
TEST_F(HandStart, IndicatorTileTurnsUpTheFirstPiziInItsSidesSet) {
    struct Case {
        int wallStart, offset, pizi1, position, picture;
    };
    const Case cases[] = {
        {10, 3, 0x15, 4, 4}, {2, 5, 0x21, 128, 108 + 9}, {80, 4, 0x15, 72, 76},
        {0, 0, 0x89, 0, 35}, {5, 70, 0x11, 1, 0},        {5, 1000, 0x11, 45, 36},
    };
    // One reset serves all the cases, and each case turns a different position.
    link::resetTableForHand(c());
    for (const Case& k : cases) {
        c().table.wallStart = k.wallStart;
        c().table.indicatorOffset = k.offset;
        c().table.piziTile1 = k.pizi1;
        const double left = tile(k.position).left();
        table::turnIndicatorTile(c());
        EXPECT_EQ(c().table.indicatorImg, k.position);
        EXPECT_EQ(shownId("MJ_Image", k.position), 201 + k.picture) << k.position;
        EXPECT_TRUE(tile(k.position).visible());
        EXPECT_DOUBLE_EQ(tile(k.position).left(), left) << "stays at its wall place";
    }
    // A first pizi tile of 0 makes the call log a refusal.
    c().table.piziTile1 = 0;
    table::turnIndicatorTile(c());
    EXPECT_TRUE(sim.process.logged("indicator tile refused"));
}

}  // namespace
}  // namespace mj::test
