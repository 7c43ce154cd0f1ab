// The dispatcher frame: where each command number goes, and what a message
// with a field out of range does.
#include <set>

#include "dispatch/dispatch_fixture.h"
#include "dispatch/dispatcher.h"
#include "link/wire_codec.h"

namespace mj::test {
namespace {

class DispatcherTest : public DispatchFixture {};

// Runs the dispatcher directly on one message.
void dispatchDirect(link::Client& c, const WireMessage& m) {
    // Filling msg and the decoded header by hand skips the socket and the ticks, so the result
    // comes from dispatchServerCommand alone.
    c.link.msg = m;
    c.link.info = link::decodeHeader(m);
    dispatch::dispatchServerCommand(c);
}

TEST_F(DispatcherTest, EveryNumberWithoutAHandlerReachesThePluginUnchanged) {
    loadPlugin();
    // A profile at a table without the plug-in switch would mark it unused.
    client->props.propSwitch = 1;
    // Commands in this set are handled by the client and never reach the plug-in.
    const std::set<int> handled{CmdDealTiles,   CmdDiscard,       CmdSeatName,   CmdHandStart,    CmdDrawTile,
                                CmdOfferClaims, CmdPlayerAction,  CmdHandGold,   CmdSpecialTiles, CmdHandReveal,
                                CmdTableStatus, CmdHandDetail,    CmdChat,       CmdUserInfo,     CmdPlayerLeft,
                                CmdPlayerReady, CmdRestorePlayer, CmdRestoreHand};
    // The login result, the kick and the reconnect result end the process or
    // the link on some values; they have their own tests.
    for (int n = 0; n <= 255; ++n) {
        // The three skipped numbers can end the process or the link, which would cut the loop
        // short.
        if (n == CmdLoginResult || n == CmdServerKick || n == CmdReconnectResult) continue;
        SCOPED_TRACE(n);
        // validMessage keeps every field in range, so a forwarded message must be byte for byte
        // the one built, and none is dropped.
        const WireMessage m = validMessage(n);
        const std::size_t before = plugin->received.size();
        dispatchDirect(*client, m);
        if (handled.count(n)) {
            EXPECT_EQ(plugin->received.size(), before);
        } else {
            ASSERT_EQ(plugin->received.size(), before + 1);
            EXPECT_TRUE(std::equal(m.begin(), m.end(), plugin->received.back().begin()));
        }
    }
    EXPECT_EQ(client->dispatch.droppedMessages, 0);
}

TEST_F(DispatcherTest, UnhandledNumbersWithoutPluginChangeNothing) {
    // Without the plug-in these numbers go nowhere: no exit, no drop and no score flag.
    for (int n : {0, 8, 24, int{CmdPropMsg44}, int{CmdPropItem}, int{CmdPropNotice}, 47, 255}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(receive(validMessage(n)));
    }
    EXPECT_FALSE(client->props.scoreInfoReady);
    EXPECT_EQ(client->dispatch.droppedMessages, 0);
}

TEST_F(DispatcherTest, ScoreNoticeSetsItsFlagOnlyWithThePluginLoaded) {
    EXPECT_FALSE(receive(validMessage(CmdPropNotice)));
    EXPECT_FALSE(client->props.scoreInfoReady);
    loadPlugin();
    // With the plug-in loaded, the notice sets scoreInfoReady and is also forwarded, once.
    EXPECT_FALSE(receive(validMessage(CmdPropNotice)));
    EXPECT_TRUE(client->props.scoreInfoReady);
    EXPECT_EQ(plugin->received.size(), 1u);
}

TEST_F(DispatcherTest, ChatSenderBecomesItsView) {
    struct Case {
        SeatBit own, sender;
        int view;
    };
    // The view is the own seat bit's index minus the sender's, mod 4. For example, own 1 (index 0)
    // and sender 2 (index 1) give 3, own 4 (index 2) and sender 2 give 1, and own 8 (index 3) and
    // sender 1 give 3.
    for (const Case& k : {Case{1, 1, 0}, Case{1, 2, 3}, Case{1, 8, 1}, Case{4, 2, 1}, Case{8, 1, 3}}) {
        client->table.custom[0].seat = k.own;
        dispatchDirect(*client, message(CmdChat, k.sender));
        EXPECT_EQ(client->link.info.seat, k.view) << int(k.own) << " " << int(k.sender);
    }
}

// change alters a valid message; dropReason is the text expected after "dropped command N: " in
// the log.
struct FieldCase {
    const char* name;
    int cmd;
    std::function<void(WireMessage&)> change;
    const char* dropReason;  // nullptr: the message is handled
};

class MalformedFieldTest : public DispatchFixture, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(MalformedFieldTest, OutOfRangeFieldsDropTheMessageNotTheClient) {
    loadPlugin();
    const FieldCase& k = GetParam();
    WireMessage m = validMessage(k.cmd);
    k.change(m);
    // Even a dropped message must leave the process running.
    ASSERT_FALSE(receive(m)) << "the process ended";
    if (k.dropReason) {
        EXPECT_EQ(client->dispatch.droppedMessages, 1);
        EXPECT_TRUE(sim.process.logged(std::string("dropped command ") + std::to_string(k.cmd) + ": " + k.dropReason))
            << sim.process.logLines.back();
    } else {
        EXPECT_EQ(client->dispatch.droppedMessages, 0) << sim.process.logLines.back();
    }
    // These commands are all handled, so neither a dropped nor an accepted message reaches the
    // plug-in.
    EXPECT_TRUE(plugin->received.empty());
}

using W = WireMessage;

// A deal of `tilesPerSeat` whose twelve tile pairs all carry `tile`.
void fullDeal(W& m, int tilesPerSeat, int tile) {
    // Byte 11 carries the tiles per seat; each of the twelve pairs from byte 16 is the rank byte,
    // then the suit byte.
    m[11] = static_cast<std::uint8_t>(tilesPerSeat);
    for (std::size_t i = 0; i < 12; ++i) {
        m[16 + 2 * i] = static_cast<std::uint8_t>(tile & 15);
        m[17 + 2 * i] = static_cast<std::uint8_t>(tile >> 4);
    }
}

// The deal's rounds are the tiles per seat over four, rounded half up (12 gives 3, 13 gives 3, 14
// gives 4, 255 gives 64), and only up to three are accepted. Each round checks its own four pairs,
// so bad pair 5 falls in round two and pair 9 in round three. Pairs past the last round go unread,
// such as pair 12 in the thirteen case or pair 6 under validMessage's single round.
INSTANTIATE_TEST_SUITE_P(
    Fields, MalformedFieldTest,
    ::testing::Values(
        FieldCase{"DiscardSeatNotOneBit", CmdDiscard, [](W& m) { m[6] = 3; }, "seat = 3"},
        FieldCase{"DiscardSeatZero", CmdDiscard, [](W& m) { m[6] = 0; }, "seat = 0"},
        FieldCase{"DiscardHonourSeven", CmdDiscard, [](W& m) { m[15] = 0x17; }, nullptr},
        FieldCase{"DiscardHonourEight", CmdDiscard, [](W& m) { m[15] = 0x18; }, "discarded tile = 24"},
        FieldCase{"DiscardBambooNine", CmdDiscard, [](W& m) { m[15] = 0x29; }, nullptr},
        FieldCase{"DiscardRankTen", CmdDiscard, [](W& m) { m[15] = 0x4A; }, "discarded tile = 74"},
        FieldCase{"DiscardRankZero", CmdDiscard, [](W& m) { m[15] = 0x80; }, "discarded tile = 128"},
        FieldCase{"DiscardTwoSuitBits", CmdDiscard, [](W& m) { m[15] = 0x31; }, "discarded tile = 49"},
        FieldCase{"DealThreeRounds", CmdDealTiles, [](W& m) { fullDeal(m, 12, 0x89); }, nullptr},
        FieldCase{"DealThirteenServesThree", CmdDealTiles, [](W& m) { fullDeal(m, 13, 0x15), m[40] = 0xEE; }, nullptr},
        // 14 tiles a seat is 3.5 rounds, rounded to an even fourth: the
        // message has no codes for it.
        FieldCase{"DealFourRounds", CmdDealTiles, [](W& m) { fullDeal(m, 14, 0x15); }, "deal rounds = 4"},
        FieldCase{"DealFarPastThreeRounds", CmdDealTiles, [](W& m) { fullDeal(m, 255, 0x15); }, "deal rounds = 64"},
        FieldCase{"DealBadTileInSecondRound", CmdDealTiles, [](W& m) { fullDeal(m, 8, 0x41), m[17 + 2 * 5] = 0; },
                  "dealt tile 5 = 1"},
        // 11 tiles a seat is 2.75 rounds, rounded up to a third round.
        FieldCase{"DealElevenBadTileInThirdRound", CmdDealTiles,
                  [](W& m) {
                      // Eleven tiles a seat round to three rounds, so pairs 8 to 11 are checked.
                      m[11] = 11;
                      // Every pair starts valid, with rank 1 and suit bit 4.
                      for (int i = 0; i < 12; ++i) m[16 + 2 * i] = 1, m[17 + 2 * i] = 4;
                      // Clearing pair 9's suit leaves code 1, which is reported as "dealt tile 9 =
                      // 1".
                      m[17 + 2 * 9] = 0;
                  },
                  "dealt tile 9 = 1"},
        FieldCase{"DealUnusedPairsNotChecked", CmdDealTiles, [](W& m) { m[16 + 2 * 6] = 0xEE; }, nullptr},
        FieldCase{"HandStartDieSeventeen", CmdHandStart, [](W& m) { m[9] = 17; }, "die 0 = 17"},
        FieldCase{"HandStartDieZeroIsRolled", CmdHandStart, [](W& m) { m[9] = 0; }, nullptr},
        FieldCase{"HandStartDoublingDieZeroIsOne", CmdHandStart, [](W& m) { m[16] = 1, m[13] = 3, m[15] = 0; },
                  nullptr},
        FieldCase{"HandStartPlainDieSeven", CmdHandStart, [](W& m) { m[16] = 0, m[15] = 7; }, nullptr},
        FieldCase{"HandStartPlainDieSixteen", CmdHandStart, [](W& m) { m[16] = 0, m[9] = 16, m[15] = 16; }, nullptr},
        FieldCase{"HandStartPlainDieSeventeen", CmdHandStart, [](W& m) { m[16] = 0, m[11] = 17; }, "die 1 = 17"},
        FieldCase{"HandStartDoublingDieSeven", CmdHandStart, [](W& m) { m[16] = 1, m[15] = 7; }, "die 3 = 7"},
        FieldCase{"HandStartDoublingFirstDieSeven", CmdHandStart, [](W& m) { m[16] = 1, m[9] = 7; }, nullptr},
        FieldCase{"HandStartDieFar", CmdHandStart, [](W& m) { m[11] = 200; }, "die 1 = 200"},
        FieldCase{"HandStartBankerNotOneBit", CmdHandStart, [](W& m) { m[6] = 0x0C; }, "seat = 12"},
        FieldCase{"OwnDrawWithoutTile", CmdDrawTile, [](W& m) { m[15] = 0; }, "drawn tile = 0"},
        FieldCase{"OthersDrawWithoutTile", CmdDrawTile, [](W& m) { m[6] = 4, m[15] = 0; }, nullptr},
        FieldCase{"ChiWithRankZero", CmdPlayerAction, [](W& m) { m[9] = 4, m[11] = 0x40; }, "action tile 1 = 64"},
        FieldCase{"KongWithBadThirdTile", CmdPlayerAction, [](W& m) { m[9] = 16, m[15] = 0x0A; }, "action tile 3 = 10"},
        FieldCase{"PassWithoutTiles", CmdPlayerAction, [](W& m) { m[11] = m[13] = m[15] = 0; }, nullptr},
        FieldCase{"PassTileFieldsNotRead", CmdPlayerAction, [](W& m) { m[9] = 1, m[11] = 0xEE, m[15] = 0x0A; },
                  nullptr},
        FieldCase{"WinTileFieldsNotRead", CmdPlayerAction, [](W& m) { m[9] = 128, m[13] = 0x4A; }, nullptr},
        FieldCase{"UnknownActionIsKept", CmdPlayerAction, [](W& m) { m[9] = 3, m[15] = 0xEE; }, nullptr},
        FieldCase{"SpecialTilesNoWild", CmdSpecialTiles, [](W& m) { m[13] = 0; }, nullptr},
        FieldCase{"SpecialTilesWildRankTen", CmdSpecialTiles, [](W& m) { m[13] = 0x4A; }, "wild tile = 74"},
        FieldCase{"SpecialTilesTurnedRankTen", CmdSpecialTiles, [](W& m) { m[15] = 0x8A; }, "turned tile = 138"},
        FieldCase{"RevealBadWallTile", CmdHandReveal, [](W& m) { m[18] = 0x0F; }, "wall tile 2 = 15"},
        FieldCase{"TableStatusBankerMissing", CmdTableStatus, [](W& m) { m[15] = 2, m[6] = 0; }, "seat = 0"},
        FieldCase{"TableStatusQuitMaskAccepted", CmdTableStatus, [](W& m) { m[15] = 1, m[6] = 0x0B; }, nullptr},
        // A long hand's seat has discarded more often than a message has pairs.
        FieldCase{"RestoreAnyDiscardCountAccepted", CmdRestorePlayer, [](W& m) { m[7] = 255; }, nullptr},
        FieldCase{"RestoreFrontCountPastWall", CmdRestorePlayer, [](W& m) { m[11] = 136; }, "front count = 136"},
        FieldCase{"RestoreBadPairTile", CmdRestorePlayer, [](W& m) { m[16 + 2 * 23] = 0x10, m[17 + 2 * 23] = 0x1F; },
                  "restored tile 23 = 31"},
        // A laid pair must name a tile; a pair of another kind is skipped unread.
        FieldCase{"RestoreExposedPairWithoutTile", CmdRestorePlayer, [](W& m) { m[16] = 0x2F, m[17] = 0; },
                  "restored tile 0 = 0"},
        FieldCase{"RestoreSkippedPairNotRead", CmdRestorePlayer, [](W& m) { m[16] = 0x35, m[17] = 0xEE; }, nullptr},
        FieldCase{"RestoreHandBadTurnedTile", CmdRestoreHand, [](W& m) { m[15] = 0x1A; }, "turned tile = 26"},
        FieldCase{"RestoreHandDiceSumsNotChecked", CmdRestoreHand, [](W& m) { m[9] = 200, m[11] = 255; }, nullptr},
        FieldCase{"RestoreHandNoWild", CmdRestoreHand, [](W& m) { m[13] = 0; }, nullptr},
        FieldCase{"RestoreHandWildRankTen", CmdRestoreHand, [](W& m) { m[13] = 0x2A; }, "wild tile = 42"},
        FieldCase{"HandGoldSeatNotOneBit", CmdHandGold, [](W& m) { m[6] = 0x0F; }, "seat = 15"},
        FieldCase{"SeatNameSeatZero", CmdSeatName, [](W& m) { m[6] = 0; }, "seat = 0"},
        FieldCase{"SeatNameTwoSeats", CmdSeatName, [](W& m) { m[6] = 6; }, "seat = 6"},
        FieldCase{"SeatNameHighNibbleIgnored", CmdSeatName, [](W& m) { m[6] = 0x24; }, nullptr},
        FieldCase{"ProfileOwn", CmdUserInfo, [](W& m) { m[6] = 15; }, nullptr},
        FieldCase{"ProfileNewPlayer", CmdUserInfo, [](W& m) { m[6] = 0; }, nullptr},
        FieldCase{"ProfileSeatThree", CmdUserInfo, [](W& m) { m[6] = 3; }, "seat = 3"},
        FieldCase{"ProfileSeatFive", CmdUserInfo, [](W& m) { m[6] = 5; }, "seat = 5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mj::test
