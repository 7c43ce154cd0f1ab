// hand_flow_test.cpp: the hand start, deal, draw and discard commands fed
// through the tick into a logged-in client with its table laid out.
#include <algorithm>

#include "dispatch/dispatch_fixture.h"
#include "link/hall_window.h"
#include "table/hand_start_shows.h"
#include "table/table_fixture.h"

namespace mj::test {
namespace {

using platform::Millis;

// Sound files are looked up under this folder, and SetUp registers the four hand sounds here so
// the simulated sound player finds them. The expectations compare only file names, through
// soundsSince.
constexpr char Music[] = "C:\\game\\mj\\..\\common\\music\\";
// The folder for seat voices. The discard test places one voice file here so that the top seat's
// discard has a voice to play after the discard sound.
constexpr char Voices[] = "C:\\game\\mj\\..\\common\\mj\\";

// Each test gets a logged-in client whose four view records hold seat bits. The tests feed hand
// messages either through deliver and the tick, or through receive, and then read the table,
// sounds, controls and counters the client leaves behind.
class HandFlow : public DispatchFixture {
protected:
    void SetUp() override {
        // Pictures and sounds go into the simulator before the base SetUp runs, so they are
        // already in place from the start.
        addTablePictures(sim);
        for (const char* f : {"dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav"})
            sim.sound.files.insert(std::string(Music) + f);
        DispatchFixture::SetUp();
        // Own seat 1; the right-hand seat 2, the top 4, the left 8.
        const SeatBit seats[4] = {1, 8, 4, 2};
        // The view index is what the tests use. For example, a banker of seat 2 is view 3, seat 4
        // is view 2 and seat 8 is view 1, as the wall cases below expect.
        for (int v = 0; v < 4; ++v) rec(v).seat = seats[v];
    }

    // The record for view v, where 0 is the own seat.
    table::SeatRecord& rec(int v) { return client->table.custom[static_cast<std::size_t>(v)]; }

    // Dice occupy values 0 to 3 in order, and the doubling flag is byte 16. Any nonzero doubling
    // switches the dice display to the sum-and-faces form.
    static WireMessage handStart(SeatBit banker, std::array<int, 4> dice, int doubling = 0) {
        WireMessage m = message(CmdHandStart, banker);
        for (int k = 0; k < 4; ++k) setValue(m, k, dice[static_cast<std::size_t>(k)]);
        m[16] = static_cast<std::uint8_t>(doubling);
        return m;
    }
    // Runs the hand start with its shows to the end.
    std::optional<int> start(const WireMessage& m) {
        // The message is only queued here. The 5000 ms run lets the tick take it and play the wall
        // and dice shows through to their end. Every caller asserts an empty result, which holds
        // only while the process keeps running.
        deliver(m);
        return run(Millis(5000));
    }
    // Each tile code is split over two bytes from byte 16, low nibble first. For example, 0x81
    // becomes 1 then 8. Value 1 carries the tiles per seat, which sets how many rounds are dealt.
    static WireMessage deal(int tilesPerSeat, const std::vector<int>& codes) {
        WireMessage m = message(CmdDealTiles, 0);
        setValue(m, 1, tilesPerSeat);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            m[16 + 2 * i] = static_cast<std::uint8_t>(codes[i] & 15);
            m[17 + 2 * i] = static_cast<std::uint8_t>(codes[i] >> 4);
        }
        return m;
    }
    // Draw and discard share this shape: the acting seat as the seat byte and the tile code in
    // value 3. A draw for another seat carries tile 0.
    static WireMessage tileMessage(std::uint8_t cmd, SeatBit seat, int tile) {
        WireMessage m = message(cmd, seat);
        setValue(m, 3, tile);
        return m;
    }
    // This gives the names of the sounds played after log position `from`, so a test sees only
    // what one step played.
    std::vector<std::string> soundsSince(std::size_t from) { return soundsPlayedSince(sim.sound, from); }
};

// Six cases run on one client, so each reads counters as deltas from their values before its hand
// start.
TEST_F(HandFlow, HandStartLaysTheWallFromTheBankersSideAndTheDice) {
    struct Case {
        SeatBit banker;
        std::array<int, 4> dice;
        int view, head;
    };
    // `view` is the banker's view and `head` the expected wall head. For banker 4, dice {0,3,0,5}
    // give the same 122 that {1,3,1,5} give in a later test, which is why a 0 counts as 1.
    const Case cases[] = {
        {1, {1, 1, 1, 1}, 0, 110},
        {2, {6, 6, 6, 6}, 3, 48},
        {4, {0, 3, 0, 5}, 2, 122},  // a die of 0 counts as 1
        // Without doubling a die beyond six still counts as it came.
        {1, {1, 1, 1, 7}, 0, 122},
        // First two dice past the banker's 13: the side is counted back past
        // the banker to the same side a forward count gives.
        {1, {16, 16, 1, 1}, 0, 102},
        {8, {9, 16, 0, 2}, 1, 90},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.view);
        // Hand-start state is planted before each hand. readySent is false so the hand start runs
        // its own reset, and a nonzero seen-tile count and action count show that the reset
        // cleared them.
        client->link.readySent = false;
        client->dispatch.seenTile[2][5] = 3;
        client->dispatch.actionCount = 4;
        const int hands = client->link.juNum;
        const auto posted = sim.hall.count(table::HallHandStarted);
        const auto sounds = sim.sound.log.size();
        ASSERT_FALSE(start(handStart(k.banker, k.dice)));
        const auto& t = client->table;
        EXPECT_EQ(t.wallHead, k.head);
        // The tail sits two places behind the head on the 136-tile ring. For example, head 48
        // gives (48 + 134) % 136 = 46, and head 122 gives 120.
        EXPECT_EQ(t.wallTail, (k.head + 134) % 136);
        EXPECT_EQ(t.wallStart, k.head);
        // Only the banker's view is marked, with -1, and every other view is 0.
        for (int v = 0; v < 4; ++v) EXPECT_EQ(rec(v).isBanker, v == k.view ? -1 : 0) << v;
        // The shuffle sound plays once, then one dice sound for each of the two pairs of dice.
        EXPECT_EQ(soundsSince(sounds), (std::vector<std::string>{"xipai.wav", "zhise.wav", "zhise.wav"}));
        EXPECT_EQ(sim.hall.count(table::HallHandStarted), posted + 1);
        // Wall image 135 is the last of the 136, so its being visible means the whole wall was
        // laid out.
        EXPECT_TRUE(ctl("MJ_Image", 135).visible()) << "the wall is built";
        EXPECT_EQ(client->link.juNum, hands + 1);
        EXPECT_TRUE(client->link.handRunning);
        EXPECT_TRUE(client->link.inGame);
        EXPECT_TRUE(client->link.blinkTask.on);
        EXPECT_EQ(client->dispatch.seenTile[2][5], 0);
        EXPECT_EQ(client->dispatch.actionCount, 0);
        for (const char* shown : {"ZhiNan", "Host", "Zhuang"}) EXPECT_TRUE(ctl(shown).visible()) << shown;
        // All five operation buttons go back to hidden, disabled and idle. The idle picture ids
        // run 141, 144, 147, 150 and 153.
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(ctl("Operation", i).visible());
            EXPECT_FALSE(ctl("Operation", i).enabled());
            EXPECT_EQ(shownId("Operation", i), 141 + 3 * i) << "the idle picture";
        }
    }
    // Across all six hand starts the dispatcher dropped nothing.
    EXPECT_EQ(client->dispatch.droppedMessages, 0);
}

// With doubling on, the caption 10 is 4 + 6, the last two dice. Their pictures are 600 plus the
// face minus one, so 603 and 605.
TEST_F(HandFlow, DiceDoublingShowsTheSumAndTheLastTwoFaces) {
    ASSERT_FALSE(start(handStart(1, {2, 3, 4, 6}, 1)));
    EXPECT_EQ(client->dispatch.diceDouble, 1);
    EXPECT_EQ(ctl("lblDifen").caption(), "10");
    EXPECT_TRUE(ctl("lblDifen").visible());
    EXPECT_TRUE(ctl("imgBeishu").visible());
    EXPECT_EQ(shownId("imgsezi", 0), 600 + 3);
    EXPECT_EQ(shownId("imgsezi", 1), 600 + 5);
    EXPECT_FALSE(ctl("lbfont", 0).visible());

    // The same dice without doubling hide the sum, the multiplier picture and the second die
    // picture again.
    ASSERT_FALSE(start(handStart(1, {2, 3, 4, 6}, 0)));
    EXPECT_EQ(client->dispatch.diceDouble, 0);
    for (const char* hidden : {"lblDifen", "imgBeishu"}) EXPECT_FALSE(ctl(hidden).visible()) << hidden;
    EXPECT_FALSE(ctl("imgsezi", 1).visible());
}

TEST_F(HandFlow, HandStartWithoutTheOwnReadyStartsFromCleanHandData) {
    for (bool readySent : {false, true}) {
        // Stale hand data is planted before each pass. Only the pass without readySent clears it,
        // because with readySent the ready path is taken to have reset the table already.
        rec(1).firstConcealed = 7;
        rec(1).concealedCount = 11;
        rec(0).slots[5] = {table::SlotPeng, 0x22, 40};
        client->link.readySent = readySent;
        ASSERT_FALSE(start(handStart(1, {1, 2, 3, 4})));
        EXPECT_TRUE(client->link.readySent);
        // The ready path has reset the table itself; nothing is cleared twice.
        EXPECT_EQ(rec(1).concealedCount, readySent ? 11 : 0);
        EXPECT_EQ(rec(1).firstConcealed, readySent ? 7 : 4);
        EXPECT_EQ(rec(0).slots[5].state, readySent ? table::SlotPeng : table::SlotEmpty);
    }
    // Dealt into reset data, a full deal and draw fit the slots.
    client->link.readySent = false;
    ASSERT_FALSE(start(handStart(1, {1, 2, 3, 4})));
    // After a cleared hand, 12 tiles per seat deal three rounds of 4. One draw to seat 8, which is
    // view 1, then makes 13 with no refusal logged.
    ASSERT_FALSE(receive(deal(12, std::vector<int>(12, 0x11))));
    ASSERT_FALSE(receive(tileMessage(CmdDrawTile, 8, 0)));
    EXPECT_EQ(rec(1).concealedCount, 13);
    EXPECT_FALSE(sim.process.logged("draw refused"));
}

// The table status names the banker before the hand starts; a hand start
// that runs the per-hand reset itself keeps that wind on the table.
TEST_F(HandFlow, TheBankersWindAnnouncedBeforeTheHandStartStays) {
    // The table status for seat 8 sets the banker wind caption. The hand start that follows must
    // keep it on both the reset path and the no-reset path.
    for (bool readySent : {false, true}) {
        SCOPED_TRACE(readySent ? "ready sent" : "no ready sent");
        client->link.readySent = readySent;
        WireMessage status = message(CmdTableStatus, 8);
        setValue(status, 3, 2);
        ASSERT_FALSE(receive(status));
        ASSERT_EQ(ctl("Zhuang").caption(), "东");
        ASSERT_FALSE(start(handStart(8, {1, 2, 3, 4})));
        EXPECT_EQ(ctl("Zhuang").caption(), "东");
        EXPECT_TRUE(ctl("Zhuang").visible());
        EXPECT_EQ(rec(1).isBanker, -1);
    }
}

TEST_F(HandFlow, BankerWithoutARecordTakesItsPlaceFromTheOwnSeat) {
    client->table.wallHead = 77;
    // Clearing view 2's seat means banker 4 is found through the own seat instead. Dice {1,3,1,5}
    // still give head 122.
    rec(2).seat = 0;  // the top seat's record not filled yet
    ASSERT_FALSE(start(handStart(4, {1, 3, 1, 5})));
    EXPECT_EQ(client->table.wallHead, 122);
    EXPECT_EQ(rec(2).isBanker, -1);

    // With no seat in any record, not even the own seat, the banker has no view. The wall head
    // stays at 77, the dice are skipped and logged, yet the rest of the hand start runs.
    for (int v = 0; v < 4; ++v) rec(v).seat = 0;
    client->table.wallHead = 77;
    const auto sounds = sim.sound.log.size();
    ASSERT_FALSE(start(handStart(4, {1, 3, 1, 5})));
    EXPECT_EQ(client->table.wallHead, 77);
    EXPECT_TRUE(sim.process.logged("banker seat 4 has no view"));
    EXPECT_EQ(soundsSince(sounds), std::vector<std::string>{"xipai.wav"}) << "no dice rolled";
    EXPECT_TRUE(ctl("ZhiNan").visible()) << "the rest of the hand start still runs";
}

TEST_F(HandFlow, HallLeaveNowDuringTheWallShowAbandonsTheHandStart) {
    client->table.wallHead = 77;
    bool left = false;
    int shownWhenLeft = -1;
    // The 1 ms timer fires during the start's 5000 ms run. On the first tick with the hand
    // running, it counts the visible wall images and sends the hall's leave-now message straight
    // to the window procedure.
    auto hall = sim.clock.createTimer(Millis(1), [&] {
        if (!client->link.handRunning || left) return;
        left = true;
        shownWhenLeft = 0;
        for (int i = 0; i < 136; ++i) shownWhenLeft += ctl("MJ_Image", i).visible() ? 1 : 0;
        link::mainWindowProc(*client, link::HallLeaveNow, 0, 0, false);
    });
    hall->setEnabled(true);
    const auto sounds = sim.sound.log.size();
    ASSERT_FALSE(start(handStart(1, {1, 1, 1, 1}))) << "the process ended";
    // Releasing the timer here keeps it from calling back into this test during the later run.
    hall.reset();
    ASSERT_TRUE(left);
    // A count strictly between 0 and 136 shows the leave came partway through the wall show and
    // not before or after it.
    EXPECT_GT(shownWhenLeft, 0) << "the hall's message came while the wall was growing";
    EXPECT_LT(shownWhenLeft, 136);
    // Command 16 is the only message sent. It is followed by a closed socket, an idle post to the
    // hall and the logged abandon.
    EXPECT_EQ(sentCommands(), std::vector<int>{16}) << "the leave message";
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
    EXPECT_GE(sim.hall.count(link::HallIdle), 1);
    EXPECT_TRUE(sim.process.logged("hand start abandoned"));
    EXPECT_EQ(soundsSince(sounds), std::vector<std::string>{"xipai.wav"}) << "no dice after the leave";
    EXPECT_EQ(client->table.wallHead, 77);
    EXPECT_FALSE(client->link.handRunning);
    EXPECT_FALSE(client->link.inGame);
    EXPECT_FALSE(ctl("ZhiNan").visible());
    // The tick goes on over the idle client.
    EXPECT_FALSE(run(Millis(1000)));
}

TEST_F(HandFlow, MessagesArrivingDuringTheShowsWaitForTheHandStart) {
    // A deal arriving while the wall grows is queued, not handled inside the
    // show: it is dealt from the wall start the dice give afterwards.
    bool delivered = false;
    // This timer pushes a deal onto the socket while the wall show is running. The test checks it
    // is handled only after the dice set the wall start.
    auto socket = sim.clock.createTimer(Millis(1), [&] {
        if (!client->link.handRunning || delivered) return;
        delivered = true;
        deliver(deal(4, {0x11, 0x12, 0x13, 0x14}));
    });
    socket->setEnabled(true);
    ASSERT_FALSE(start(handStart(1, {1, 1, 1, 1})));
    socket.reset();
    ASSERT_TRUE(delivered);
    // Banker 1 with dice {1,1,1,1} puts the wall start at 110. The own seat's first slot is taken
    // from there, and the left seat, dealt last, gets wall images up to 110 + 15. One round of 16
    // tiles moves the head to 126.
    EXPECT_EQ(client->table.wallStart, 110);
    EXPECT_EQ(rec(0).slots[4].img, 110);
    EXPECT_EQ(rec(1).slots[7].img, 110 + 15);
    EXPECT_EQ(client->table.wallHead, 110 + 16);
}

TEST_F(HandFlow, HeldPluginMessagesGoOutAtTheHandStart) {
    // Byte 16 marks the payload so the sent copy can be recognised. The render copy is held back
    // by its flag and must survive the hand start.
    WireMessage held = message(CmdPropItem, 0);
    held[16] = 0x77;
    client->link.heldCigaretteMsg = held;
    client->link.heldRenderCigaretteMsg = held;
    client->link.holdRenderCigaretteMsg = true;  // still held back
    ASSERT_FALSE(start(handStart(1, {1, 1, 1, 1})));
    const auto sent = sim.socket.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    // Command 45 goes out once for the own seat with the marked payload. Only the held copy that
    // was not held back is cleared.
    EXPECT_EQ(sent[0][3], 45);
    EXPECT_EQ(sent[0][6], 1) << "sent for the own seat";
    EXPECT_EQ(sent[0][16], 0x77);
    EXPECT_FALSE(client->link.heldCigaretteMsg);
    EXPECT_TRUE(client->link.heldRenderCigaretteMsg);
}

// Each case starts a fresh hand and then deals. `rounds` is the number of 4-tile rounds each seat
// gets. The cases fit tilesPerSeat / 4 rounded to the nearest whole number with halves to even: 6
// gives 1.5 and so 2, 10 gives 2.5 and so 2, 2 gives 0.5 and so 0, and 11 gives 2.75 and so 3.
TEST_F(HandFlow, DealServesItsRoundsToEverySeatFromTheOwnSeatOn) {
    struct Case {
        int tilesPerSeat, rounds;
    };
    loadPlugin();
    // Each close of the plug-in's display asks it to show the next hand.
    const auto closes = [this] {
        return std::count(plugin->initShowNextFlags.begin(), plugin->initShowNextFlags.end(), true);
    };
    for (const Case k : {Case{12, 3}, Case{11, 3}, Case{13, 3}, Case{6, 2}, Case{2, 0}, Case{10, 2}}) {
        SCOPED_TRACE(k.tilesPerSeat);
        client->link.readySent = false;
        ASSERT_FALSE(start(handStart(1, {1, 1, 1, 1})));
        // A nonzero mark is planted so the test can show that the deal clears it.
        client->dispatch.capMark[2] = 1;
        const int head = client->table.wallHead;
        const auto sounds = sim.sound.log.size();
        std::vector<int> codes;
        for (int i = 0; i < 12; ++i) codes.push_back(0x81 + i % 9);
        ASSERT_FALSE(receive(deal(k.tilesPerSeat, codes)));
        EXPECT_EQ(client->dispatch.droppedMessages, 0);
        EXPECT_EQ(client->dispatch.capMark[2], 0);
        EXPECT_EQ(soundsSince(sounds), std::vector<std::string>(static_cast<std::size_t>(4 * k.rounds), "qupai.wav"));
        // Each round takes 16 tiles off the wall, 4 for each of the four seats, wrapping at 136.
        EXPECT_EQ(client->table.wallHead, (head + 16 * k.rounds) % 136);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(rec(v).concealedCount, 4 * k.rounds) << v;
        if (k.rounds == 0) continue;
        // Round 0 goes to the own seat, then right, top and left.
        const int order[4] = {0, 3, 2, 1};
        // Slot 4 is each seat's first dealt slot. Seats are served 4 wall places apart in the
        // order own, right, top, left.
        for (int n = 0; n < 4; ++n) EXPECT_EQ(rec(order[n]).slots[4].img, (head + 4 * n) % 136) << n;
        // The own seat's tiles land in slot order in the same order as the message's codes.
        for (int i = 0; i < 4 * k.rounds; ++i) EXPECT_EQ(rec(0).slots[static_cast<std::size_t>(4 + i)].tile, codes[i]);
    }
    // Six cases mean six hands, and each hand's first deal closes the plug-in display once.
    EXPECT_EQ(closes(), 6) << "the plug-in display closes at each hand's first deal message";
    // More rounds than the message has tiles for: no deal at all.
    for (const int tilesPerSeat : {14, 16, 255}) {
        SCOPED_TRACE(tilesPerSeat);
        const int dropped = client->dispatch.droppedMessages;
        const int held = rec(0).concealedCount;
        ASSERT_FALSE(receive(deal(tilesPerSeat, std::vector<int>(12, 0x11))));
        EXPECT_EQ(client->dispatch.droppedMessages, dropped + 1);
        EXPECT_EQ(rec(0).concealedCount, held);
    }
    // This later deal within the same hand adds one round to the last case's 2. That makes 12 for
    // the own seat, and the plug-in display is not closed again.
    ASSERT_FALSE(receive(deal(4, {0x11, 0x12, 0x13, 0x14})));
    EXPECT_EQ(closes(), 6) << "and not at a later one";
    EXPECT_EQ(rec(0).concealedCount, 12);
}

TEST_F(HandFlow, DrawAndDiscardMoveTilesAndCountTheSeenOnes) {
    ASSERT_FALSE(start(handStart(1, {1, 1, 1, 1})));
    ASSERT_FALSE(receive(deal(12, std::vector<int>(12, 0x11))));
    // 12 dealt tiles plus the own draw make 13, and the drawn code shows up in some slot.
    ASSERT_FALSE(receive(tileMessage(CmdDrawTile, 1, 0x43)));
    EXPECT_EQ(rec(0).concealedCount, 13);
    EXPECT_TRUE(std::any_of(rec(0).slots.begin(), rec(0).slots.end(), [](auto& s) { return s.tile == 0x43; }));
    // Another seat's draw carries no tile for us.
    ASSERT_FALSE(receive(tileMessage(CmdDrawTile, 4, 0)));
    EXPECT_EQ(rec(2).concealedCount, 13);

    // The notice is opened and the top seat's voice fields are set, so the discard can be seen to
    // close it and to play a voice. The voice file's name is taken as it stands.
    client->frmZhahu.setVisible(true);
    client->claims.zhahuShown = true;
    auto& top = client->dispatch.player[2];
    top.voiceCode1 = "00";
    top.voiceCode2 = "10";
    top.sex = 1;
    top.voiceSex = 3;
    sim.sound.files.insert(std::string(Voices) + "v00101345.wav");
    const auto sounds = sim.sound.log.size();
    ASSERT_FALSE(receive(tileMessage(CmdDiscard, 4, 0x85)));
    EXPECT_FALSE(client->frmZhahu.visible()) << "any discard closes the notice";
    EXPECT_FALSE(client->claims.zhahuShown);
    EXPECT_EQ(soundsSince(sounds), (std::vector<std::string>{"dapai.wav", "v00101345.wav"}));
    EXPECT_EQ(client->table.lastTileCode, 0x85);
    EXPECT_EQ(rec(2).concealedCount, 12);
    // A discard of 0x85 raises this seen-tile count. The own seat's discard raises it too, but a
    // seat with no concealed tiles changes nothing.
    EXPECT_EQ(client->dispatch.seenTile[3][5], 1);
    // The own discard the server announces counts too; a seat without tiles
    // discards nothing.
    ASSERT_FALSE(receive(tileMessage(CmdDiscard, 1, 0x85)));
    EXPECT_EQ(client->dispatch.seenTile[3][5], 2);
    rec(1).concealedCount = 0;
    ASSERT_FALSE(receive(tileMessage(CmdDiscard, 8, 0x85)));
    EXPECT_EQ(client->dispatch.seenTile[3][5], 2);

    // Spectators keep no counts.
    client->link.launch.isSpectator = true;
    ASSERT_FALSE(receive(tileMessage(CmdDiscard, 2, 0x85)));
    EXPECT_EQ(rec(3).concealedCount, 11);
    EXPECT_EQ(client->dispatch.seenTile[3][5], 2);
}

// A spectator's hand start resets the table even though readySent is already true, while readySent
// itself stays set. The banker, seat 2, is view 3.
TEST_F(HandFlow, SpectatorHandStartResetsTheTable) {
    client->link.launch.isSpectator = true;
    client->link.readySent = true;
    rec(3).concealedCount = 9;
    ASSERT_FALSE(start(handStart(2, {1, 1, 1, 1})));
    EXPECT_EQ(rec(3).concealedCount, 0);
    EXPECT_EQ(rec(3).isBanker, -1);
    EXPECT_TRUE(client->link.readySent);
}

}  // namespace
}  // namespace mj::test
