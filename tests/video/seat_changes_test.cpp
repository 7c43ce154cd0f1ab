// seat_changes_test.cpp: what a table mate's profile and a player leaving do
// to the seats' video: the plug-in told, the frame counters, the slots.
#include "dispatch/player_records.h"
#include "video_fixture.h"

namespace mj::test {
namespace {

namespace info = dispatch::userinfo;

class SeatChanges : public VideoFixture {
protected:
    WireMessage profile(std::uint8_t seat, std::string_view login) const {
        WireMessage m = message(CmdUserInfo, seat);
        setText(m, info::NickName, login);
        setText(m, info::LoginName, login);
        m[info::NoProps] = 1;
        return m;
    }
    static WireMessage leaveMessage(std::string_view name) {
        WireMessage m = message(CmdPlayerLeft);
        setText(m, 16, name);
        return m;
    }
};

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
