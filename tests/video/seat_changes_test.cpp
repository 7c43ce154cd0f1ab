// seat_changes_test.cpp: what the server's messages do to the table video:
// the hand's cycle of login, links and leave, a table mate's profile and a
// player leaving.
#include "dispatch/player_records.h"
#include "video_fixture.h"

namespace mj::test {
namespace {

namespace info = dispatch::userinfo;
using platform::Millis;
using Calls = std::vector<std::string>;

class SeatChanges : public VideoFixture {
protected:
    static WireMessage profile(std::uint8_t seat, std::string_view login) { return profileMessage(seat, login, login); }
    static WireMessage leaveMessage(std::string_view name) { return playerLeftMessage(name); }
};

// The hand start logs in, the first deal or discard links the table mates,
// later discards link nothing more, and the hand's gold result leaves; the
// next hand does it all again.
TEST_F(SeatChanges, TheHandsMessagesRunTheVideoCycleOncePerHand) {
    const SeatBit seats[4] = {1, 8, 4, 2};
    for (int v = 0; v < 4; ++v) c().table.custom[static_cast<std::size_t>(v)].seat = seats[v];
    auto handStart = [] {
        WireMessage m = message(CmdHandStart, 1);
        for (int k = 0; k < 4; ++k) setValue(m, k, 3);
        return m;
    };
    auto discard = [] {
        WireMessage m = message(CmdDiscard, 2);
        setValue(m, 3, 0x11);
        return m;
    };
    WireMessage gold = message(CmdHandGold, 1);
    setValue(gold, 1, 1);
    for (int hand = 0; hand < 2; ++hand) {
        SCOPED_TRACE(hand);
        clearCalls();
        deliver(handStart());
        ASSERT_FALSE(run(Millis(5000)));
        EXPECT_EQ(calls(), (Calls{"configure 127.0.0.1 8888 3", "login zhang"}));
        clearCalls();
        ASSERT_FALSE(receive(discard()));
        ASSERT_FALSE(receive(discard()));
        EXPECT_EQ(calls(), (Calls{"connect 1 li", "connect 2 wang", "connect 3 zhao"}));
        clearCalls();
        ASSERT_FALSE(receive(gold));
        EXPECT_EQ(calls(), (Calls{"disconnect 1", "disconnect 2", "disconnect 3", "logout"}));
    }
}

// A table mate's profile hides the three seats' video for the plug-in while
// the plug-in object is there, also when the table has switched the plug-in
// off: it is how the plug-in learns which seats it may draw over. One that
// failed is not called again.
TEST_F(SeatChanges, AProfileTellsThePluginObjectTheSeatsAreHiddenWhileItExists) {
    struct Case {
        const char* what;
        bool tableHasProps;
        bool faulted;
        bool told;
    };
    const Case cases[] = {
        {"loaded", true, false, true},
        {"switched off by the table, the object kept", false, false, true},
        {"failed", true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        loadVideoPlugin();
        c().props.propSwitch = 1;
        c().props.pluginFaulted = k.faulted;
        WireMessage m = profile(4, "wang");
        m[info::NoProps] = k.tableHasProps ? 0 : 1;
        ASSERT_FALSE(receive(m));
        const std::vector<VideoPlugin::State> hidden = {{2, true, 1}, {2, true, 2}, {2, true, 3}};
        if (k.told)
            EXPECT_EQ(videoPlugin->videoStates, hidden);
        else
            EXPECT_TRUE(videoPlugin->videoStates.empty());
    }
}

// The departed player's view starts its frame counter over; the counters of
// the other views are left as they were.
TEST_F(SeatChanges, APlayerLeavingClearsTheFrameCounterOfItsView) {
    sock().setSlot(1, "wang", 12);
    sock().setSlot(2, "li", 12);
    sock().setSlot(3, "zhao", 12);
    vs().videoThrottle = {0, 7, 8, 9};
    ASSERT_FALSE(receive(leaveMessage("wang")));  // view 2, slot 1
    EXPECT_EQ(calls(), std::vector<std::string>{"disconnect 1"});
    EXPECT_EQ(vs().videoThrottle, (std::array<int, 4>{0, 7, 0, 9}));
}

}  // namespace
}  // namespace mj::test
