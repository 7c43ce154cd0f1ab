// props_bridge_test.cpp: finding, loading and starting the props plug-in,
// shutting it down, clearing its display, and the messages relayed to it.
#include "dispatch/player_records.h"
#include "props/prop_requests.h"
#include "props/props_fixture.h"

namespace mj::test {
namespace {

namespace info = dispatch::userinfo;
using platform::Millis;

// Unlike the requests fixture, nothing is started in SetUp; each test decides whether a profile or
// a direct call loads the plug-in.
class PropsBridgeTest : public PropsFixture {
protected:
    static WireMessage profileWithProps(std::uint8_t seat, std::string_view login) {
        return profileMessage(seat, login, login, true);
    }
    // Box 0 is left out because it stays on the form after shutdown while the others are unloaded.
    // A full set therefore reads one less than PropBoxCount, which is 14 here.
    int loadedBoxes() const {
        int n = 0;
        for (int k = 1; k < platform::PropBoxCount; ++k) n += box(k) != nullptr;
        return n;
    }
};

// The first own profile loads the library from plugin/tools under the program folder. It starts
// the plug-in with the login, "DLL", "newqvp", scale 1 and the launch argument, and leaves every
// box loaded but hidden and disabled.
TEST_F(PropsBridgeTest, TheFirstProfileLoadsThePluginFromTheProgramFolder) {
    offerPlugin(withBoxes);
    client->link.loggedIn = true;
    // The switch must be on and the link logged in for a profile to try the plug-in.
    client->props.propSwitch = 1;
    client->props.propLaunchArg = 7;
    ASSERT_FALSE(receive(profileWithProps(OwnSeat, "zhang")));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(sim.components.pluginPaths, std::vector<std::string>{props::pluginPath(*client)});
    EXPECT_EQ(props::pluginPath(*client),
              platform::joinPath(platform::joinPath(platform::joinPath(sim.process.folder, "plugin"), "tools"),
                                 "PropDll.dll"));
    EXPECT_EQ(fake->initUser, "zhang");
    EXPECT_EQ(fake->initKind, "DLL");
    EXPECT_EQ(fake->initProduct, "newqvp");
    EXPECT_EQ(fake->initScale, 1);
    EXPECT_EQ(fake->initLaunchArg, 7);
    EXPECT_TRUE(fake->initSelfIsThis);
    EXPECT_EQ(client->props.propGameDllState, props::PropStateBoxes);
    EXPECT_TRUE(client->props.propInitOk);
    EXPECT_EQ(loadedBoxes(), 14);
    for (int k = 0; k < platform::PropBoxCount; ++k) {
        EXPECT_FALSE(box(k)->visible()) << k;
        EXPECT_FALSE(box(k)->enabled()) << k;
    }
    // Later profiles neither load nor start it again.
    ASSERT_FALSE(receive(profileWithProps(2, "wang")));
    EXPECT_EQ(sim.components.pluginPaths.size(), 1u);
    EXPECT_EQ(std::count(fake->calls.begin(), fake->calls.end(), "initdll"), 1);
}

// The factory is set but no file is written, so the missing file alone keeps the client without
// props. Key preview is still turned on, nothing appears on the strip, and the state stays Unused
// for every later profile.
TEST_F(PropsBridgeTest, WithoutTheLibraryTheClientRunsWithoutPropsSilently) {
    client->link.loggedIn = true;
    client->props.propSwitch = 1;
    sim.components.propsPlugin = [] { return std::make_unique<platform::sim::FakePropsPlugin>(); };
    const std::string line0 = strip(0);
    EXPECT_FALSE(client->shell.keyPreview);
    ASSERT_FALSE(receive(profileWithProps(OwnSeat, "zhang")));
    EXPECT_EQ(client->props.propGameDllState, props::PropStateUnused);
    EXPECT_TRUE(sim.components.pluginPaths.empty()) << "nothing is loaded when the file is missing";
    EXPECT_TRUE(client->shell.keyPreview) << "the loader's start turns the window's key preview on all the same";
    EXPECT_EQ(strip(0), line0) << "nothing is said";
    EXPECT_EQ(strip(1), "");
    // And stays so: the next profile does not try again.
    offerPlugin();
    ASSERT_FALSE(receive(profileWithProps(2, "wang")));
    EXPECT_TRUE(sim.components.pluginPaths.empty());
}

// initGameDll returns true exactly when the resulting state is positive. Boxes and Loaded are
// positive. Not logged in and an unloadable library give Unused, while a refused start gives
// NotTried, and none of the three keeps the object. A bad box layout only drops the state from
// Boxes to Loaded.
TEST_F(PropsBridgeTest, HowTheStartEndsDecidesTheState) {
    struct Case {
        const char* what;
        bool loggedIn;
        std::function<void(Fake&)> setup;
        bool libraryLoads;
        int state;
        bool kept;
    };
    const std::vector<Case> cases{
        {"boxes", true, withBoxes, true, props::PropStateBoxes, true},
        {"no boxes", true, {}, true, props::PropStateLoaded, true},
        {"not logged in", false, withBoxes, true, props::PropStateUnused, false},
        {"library not loadable", true, withBoxes, false, props::PropStateUnused, false},
        {"refuses to start", true, [](Fake& p) { p.initdllResult = false; }, true, props::PropStateNotTried, false},
        {"box off the table", true,
         [](Fake& p) {
             withBoxes(p);
             p.boxPos[14] = {-5, 10};
         },
         true, props::PropStateLoaded, true},
        {"box picture not a picture", true,
         [](Fake& p) {
             withBoxes(p);
             p.openPic = "not a picture";
         },
         true, props::PropStateLoaded, true},
        {"box of no size", true,
         [](Fake& p) {
             withBoxes(p);
             p.boxSize = {0, 60};
         },
         true, props::PropStateLoaded, true},
    };
    // Each case starts from fresh props state on the same table and its label.
    ui::Label* lb = &props::propLabel(*client);
    for (const auto& k : cases) {
        // Clearing the props state also clears its timer and label, so both are put back before
        // each case.
        client->props = {};
        client->props.timerProp = sim.clock.createTimer(Millis(50), [] {});
        client->props.lbProp = lb;
        offerPlugin(k.setup);
        // A factory returning null stands for a library that exists as a file but cannot be
        // loaded.
        if (!k.libraryLoads) sim.components.propsPlugin = [] { return nullptr; };
        client->link.loggedIn = k.loggedIn;
        EXPECT_EQ(props::initGameDll(*client), k.state > 0) << k.what;
        EXPECT_EQ(client->props.propGameDllState, k.state) << k.what;
        EXPECT_EQ(client->props.propDll != nullptr, k.kept) << k.what;
        EXPECT_EQ(client->props.propInitOk, k.state > 0) << k.what;
        if (k.state > 0) {
            EXPECT_EQ(loadedBoxes(), 14) << k.what << ": the boxes are loaded also without a layout";
        }
    }
}

TEST_F(PropsBridgeTest, TheSwitchAndEachProfileDecideWhetherThePluginIsTriedAgain) {
    client->link.loggedIn = true;
    client->props.propSwitch = 1;
    // A vertical scale of 0.78125 is passed to initdll as 2, and only the full scale passes as 1.
    client->link.scaleY = 0.78125;
    offerPlugin(withBoxes);
    ASSERT_FALSE(receive(profileWithProps(OwnSeat, "zhang")));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->initScale, 2) << "any scale but the full one";
    EXPECT_EQ(client->props.propGameDllState, props::PropStateBoxes);

    // Shut down: the next profile starts the same object again, without
    // loading the library a second time.
    Fake* first = fake;
    // After shutdown, the next profile calls initdll on the same object without loading the
    // library again, and returns the state to Boxes.
    props::exitGameDll(*client, 0);
    ASSERT_FALSE(receive(profileWithProps(2, "wang")));
    EXPECT_EQ(fake, first);
    EXPECT_EQ(sim.components.pluginPaths.size(), 1u);
    EXPECT_EQ(std::count(fake->calls.begin(), fake->calls.end(), "initdll"), 2);
    EXPECT_EQ(client->props.propGameDllState, props::PropStateBoxes);

    // A profile without props leaves it unused for good, loaded as it is and
    // never called again, not even at the end.
    WireMessage noProps = profileWithProps(4, "li");
    // A profile whose NoProps byte is 1 sets Unused for good. The object stays loaded and keeps
    // its boxes, but it gets no further call, including no shutdown call with argument 1.
    noProps[info::NoProps] = 1;
    ASSERT_FALSE(receive(noProps));
    EXPECT_EQ(client->props.propGameDllState, props::PropStateUnused);
    EXPECT_EQ(fake->exits, std::vector<int>{0}) << "no shut-down call but the earlier one";
    EXPECT_EQ(loadedBoxes(), 14) << "the boxes stay loaded";
    ASSERT_FALSE(receive(profileWithProps(8, "zhao")));
    EXPECT_EQ(client->props.propGameDllState, props::PropStateUnused);
    props::exitGameDll(*client, 1);
    EXPECT_EQ(fake->exits, std::vector<int>{0});
    EXPECT_EQ(std::count(fake->calls.begin(), fake->calls.end(), "initdll"), 2);
}

// With the switch off, the first profile sets Unused. Turning the switch on later does not bring
// the plug-in back.
TEST_F(PropsBridgeTest, WithTheSwitchOffThePluginIsNeverTried) {
    client->link.loggedIn = true;
    client->props.propSwitch = 0;
    offerPlugin(withBoxes);
    ASSERT_FALSE(receive(profileWithProps(OwnSeat, "zhang")));
    EXPECT_EQ(client->props.propGameDllState, props::PropStateUnused);
    EXPECT_TRUE(sim.components.pluginPaths.empty());
    client->props.propSwitch = 1;
    ASSERT_FALSE(receive(profileWithProps(2, "wang")));
    EXPECT_EQ(client->props.propGameDllState, props::PropStateUnused) << "-1 never returns to 0";
    EXPECT_TRUE(sim.components.pluginPaths.empty());
}

// Shutdown tells the plug-in once. It resets the state to NotTried, unloads boxes 1 and up, hides
// box 0, and hides and empties the label.
TEST_F(PropsBridgeTest, ShuttingDownClearsTheBoxesAndOnlyALoadedPluginIsTold) {
    startPlugin();
    box(3)->setVisible(true);
    label().setCaption("x");
    label().setVisible(true);
    props::exitGameDll(*client, 0);
    EXPECT_EQ(fake->exits, std::vector<int>{0});
    EXPECT_EQ(client->props.propGameDllState, props::PropStateNotTried);
    EXPECT_FALSE(client->props.propInitOk);
    EXPECT_EQ(loadedBoxes(), 0);
    EXPECT_FALSE(box(0)->visible());
    EXPECT_FALSE(label().visible());
    EXPECT_EQ(label().caption(), "");
    // Not loaded any more: not told again.
    props::exitGameDll(*client, 0);
    client->props.propGameDllState = props::PropStateUnused;
    props::exitGameDll(*client, 1);
    EXPECT_EQ(fake->exits, std::vector<int>{0});
}

// The first clear of a hand hides and disables the boxes and hides the label. It calls
// initshownext with true and zeroes the box rewards and box info; a second clear in the same hand
// changes nothing.
TEST_F(PropsBridgeTest, TheLastHandsDisplayIsClearedOncePerHand) {
    startPlugin();
    box(2)->setVisible(true);
    box(7)->setEnabled(true);
    label().setVisible(true);
    client->results.box.reward[1] = 50;
    client->props.boxInfo[0][1] = "li";
    props::closePropDisplay(*client);
    EXPECT_FALSE(box(2)->visible());
    EXPECT_FALSE(box(7)->enabled());
    EXPECT_FALSE(label().visible());
    EXPECT_EQ(fake->initShowNextFlags, std::vector<bool>{true});
    EXPECT_EQ(client->results.box.reward[1], 0);
    EXPECT_EQ(client->props.boxInfo[0][1], "");
    box(2)->setVisible(true);
    props::closePropDisplay(*client);
    EXPECT_TRUE(box(2)->visible()) << "the second deal of a hand leaves the display";
    EXPECT_EQ(fake->initShowNextFlags.size(), 1u);
}

TEST_F(PropsBridgeTest, PluginMessagesAreRelayedAsCopiesOnlyWhileLoaded) {
    // Bytes 236 to 239 are read as one number, high byte first, so 0, 0, 1, 0x10 gives 0x0110.
    WireMessage chat = message(CmdChat, 2);
    chat[236] = 0;
    chat[237] = 0;
    chat[238] = 1;
    chat[239] = 0x10;  // 272: a message of the plug-in's
    chat[100] = 0x5A;
    WireMessage unhandled = message(UnhandledCmd, 2);
    unhandled[50] = 0xA5;

    // Before the plug-in is loaded, such a message is dropped without reaching the chat history.
    ASSERT_FALSE(receive(chat));  // no plug-in: dropped, and not shown as chat
    EXPECT_TRUE(history().empty());

    startPlugin();
    ASSERT_FALSE(receive(chat));
    ASSERT_FALSE(receive(unhandled));
    // Both the plug-in's own message and an unhandled command reach the plug-in as whole-size
    // copies. Changing a copy leaves the client's message buffer untouched.
    ASSERT_EQ(fake->received.size(), 2u);
    EXPECT_EQ(fake->received[0].size(), WireMessageSize);
    EXPECT_EQ(fake->received[0][100], 0x5A);
    EXPECT_EQ(fake->received[1][50], 0xA5);
    // The plug-in's copy is its own.
    fake->received[1][50] = 0;
    EXPECT_EQ(client->link.msg[50], 0xA5);
    EXPECT_TRUE(history().empty()) << "a plug-in message is not chat";
}

// The store button reports state 0 to a loaded plug-in and nothing after shutdown.
TEST_F(PropsBridgeTest, TheStoreButtonTellsALoadedPlugin) {
    startPlugin();
    client->pic1->find("Bank")->onClick();
    EXPECT_EQ(fake->bankStates, std::vector<int>{0});
    props::exitGameDll(*client, 0);
    client->pic1->find("Bank")->onClick();
    EXPECT_EQ(fake->bankStates.size(), 1u);
}

}  // namespace
}  // namespace mj::test
