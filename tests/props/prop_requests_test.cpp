// prop_requests_test.cpp: the plug-in's requests as the tick fetches them:
// each checked, a bad one logged and ignored; the timed label; the message
// strip; the text widths.
#include "props/prop_requests.h"

#include "props/props_fixture.h"
#include "shell/shell_windows.h"

namespace mj::test {
namespace {

using platform::Millis;
using platform::PropRequest;

// Builds a request of the given kind whose only payload is the text, with empty packet, rect and
// style; it serves the kinds whose value is a number written in the text.
PropRequest numbered(int kind, std::string t) { return {"", std::move(t), {}, kind, {}, {}}; }

// Every test here starts with the plug-in already loaded, using the fixture's default box layout.
class PropRequestsTest : public PropsFixture {
protected:
    void SetUp() override {
        PropsFixture::SetUp();
        startPlugin();
    }
    // Requests queue on the fake in order, and the tick fetches them on the next run.
    void queue(PropRequest r) { fake->requests.push_back(std::move(r)); }
    static PropRequest text(std::string t) { return {"", std::move(t), {}, props::PropKindText, {}, {}}; }
    // The rect is read as width, height, left and top. The style is read as interval in ms, tick
    // count, font size, colour and alignment. The timed-label test traces {200, 40, 100, 120} to a
    // 200 by 40 label at left 100, top 120.
    static PropRequest label(std::string t, std::vector<long> rect, std::vector<long> style) {
        return {"", std::move(t), {}, props::PropKindLabel, std::move(rect), std::move(style)};
    }
};

// A text is accepted as a number after trimming spaces and rounding a fraction half to even, so
// 2.5 gives 2 and 3.5 gives 4. It is refused when it falls outside 16 signed bits (32768 and
// -32769 fail) or carries trailing letters, an exponent, nan or inf.
TEST(PropRequestChecks, NumbersAreReadLeniently) {
    struct Case {
        const char* text;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"3", 3},
        {" 2 ", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"-1", -1},
        {"+1", 1},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"3x", std::nullopt},
        {"1e9", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    // The text is printed in quotes so a case that differs only by spaces can be told apart in a
    // failure.
    for (const auto& k : cases) EXPECT_EQ(props::requestNumber(k.text), k.number) << '"' << k.text << '"';
}

// A request passes when requestProblem returns no value; any returned problem means the request is
// refused.
TEST(PropRequestChecks, EveryFieldALabelUsesIsChecked) {
    const std::vector<long> rect{200, 40, 100, 100};
    // Style is a 500 ms interval, 3 ticks, font 12, colour 0xFF and alignment 2, all of them
    // inside the accepted ranges.
    const std::vector<long> style{500, 3, 12, 0xFF, 2};
    struct Case {
        const char* what;
        PropRequest r;
        bool ok;
    };
    // withStyle and withRect copy the good label and change a single value, so each failing case
    // differs from "good" in just that field.
    auto withStyle = [&](std::size_t i, long v) {
        auto s = style;
        s[i] = v;
        return PropRequest{"", "t", {}, props::PropKindLabel, rect, s};
    };
    auto withRect = [&](std::size_t i, long v) {
        auto r = rect;
        r[i] = v;
        return PropRequest{"", "t", {}, props::PropKindLabel, r, style};
    };
    // The rect must have exactly four values and the style exactly five. An interval above what a
    // timer takes is still accepted, since it is clamped when shown. Kind -1 and an empty label
    // pass, and a packet passes here because the sender checks it. A player card number is checked
    // only when used.
    const std::vector<Case> cases{
        {"good", {"", "t", {}, props::PropKindLabel, rect, style}, true},
        {"empty text asks for nothing", {"", "", {}, props::PropKindLabel, {}, {}}, true},
        {"three rect values", {"", "t", {}, props::PropKindLabel, {1, 2, 3}, style}, false},
        {"five rect values", {"", "t", {}, props::PropKindLabel, {1, 2, 3, 4, 5}, style}, false},
        {"short style", {"", "t", {}, props::PropKindLabel, rect, {500, 3, 12, 0xFF}}, false},
        {"no width", withRect(0, 0), false},
        {"far off", withRect(2, 5000), false},
        {"negative top", withRect(3, -1), false},
        {"font size 0", withStyle(2, 0), false},
        {"colour beyond 24 bits", withStyle(3, 0x1000000), false},
        {"alignment 3", withStyle(4, 3), false},
        {"interval beyond a timer's is still shown", withStyle(0, 100000), true},
        {"untimed", withStyle(0, 0), true},
        {"chat target not a number", numbered(props::PropKindChatTarget, "x"), false},
        {"player card out of range is checked at use", numbered(props::PropKindPlayerCard, "9"), true},
        {"key code beyond a key", numbered(props::PropKindKey, "300"), false},
        {"key code", numbered(props::PropKindKey, "112"), true},
        {"unset kind", numbered(-1, ""), true},
        {"unknown kind", numbered(9, "1"), false},
        {"packet is checked by the sender", {"", "", {1, 2}, props::PropKindPacket, {}, {}}, true},
    };
    for (const auto& k : cases) EXPECT_EQ(!props::requestProblem(k.r).has_value(), k.ok) << k.what;
}

// Widths come from the simulated platform's codec: a character that encodes to two bytes counts
// two units and one that encodes to one byte counts one. The emoji is expected to count as one.
TEST(PropRequestChecks, DoubleByteCharactersAreTwoUnitsWide) {
    // A standalone simulator is enough here, because only its codec is needed.
    platform::sim::SimPlatform sim;
    struct Case {
        const char* text;
        int units;
    };
    const Case cases[] = {{"", 0},     {"abc", 3},    {"甲", 2},
                          {"乙乙", 4}, {"a金币1", 6}, {"\xE2\x82\xAC", 1} /* one byte in this code page */,
                          {"😀", 1}};
    for (const auto& k : cases) EXPECT_EQ(props::textWidthUnits(sim.codec, k.text), k.units) << k.text;
}

// Three texts go in one run. The history gets each one whole, while the two-line strip ends with
// the last two. After both strip lines are cleared, a sixty-character text is cut to 45 units on
// the strip.
TEST_F(PropRequestsTest, TextsGoToTheHistoryWholeAndToTheStripCut) {
    const std::string sixty(60, 'a');
    queue(text(sixty));
    queue(text("second"));
    queue(text("third"));
    ASSERT_FALSE(run(Millis(50)));
    const auto h = history();
    std::string joined;
    // The 'a's are counted across all history lines joined together, so the check holds however
    // the history lays the long text out.
    for (const auto& line : h) joined += line;
    EXPECT_EQ(std::count(joined.begin(), joined.end(), 'a'), 60);
    EXPECT_EQ(strip(0), "second");
    EXPECT_EQ(strip(1), "third");
    // Both strip lines are emptied so the next text's place on the strip does not depend on the
    // earlier ones.
    client->sysmsg[0]->clear();
    client->sysmsg[1]->clear();
    queue(text(sixty));
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(strip(0), std::string(45, 'a'));
    EXPECT_EQ(client->props.request.text, "") << "a shown text is emptied";
}

// With a 500 ms interval and 3 ticks, the label is shown within the first 50 ms. It is still
// visible at 1500 ms and hidden by 1600 ms, once its third tick lands.
TEST_F(PropRequestsTest, ATimedLabelHidesAfterItsTicksAndAnUntimedOneStays) {
    queue(label("限时", {200, 40, 100, 120}, {500, 3, 14, 0xFF0000, 2}));
    ASSERT_FALSE(run(Millis(50)));
    ui::Label& l = PropsFixture::label();
    EXPECT_TRUE(l.visible());
    EXPECT_EQ(l.caption(), "限时");
    EXPECT_EQ(l.left(), 100);
    EXPECT_EQ(l.top(), 120);
    EXPECT_EQ(l.width(), 200);
    EXPECT_EQ(l.height(), 40);
    // The colour 0xFF0000 becomes Color{0, 0, 255}, because the value carries red in its low byte
    // and blue in its high byte.
    EXPECT_EQ(l.foreColor(), (ui::Color{0, 0, 255})) << "the colour is blue-green-red";
    EXPECT_EQ(l.alignment(), ui::Control::Align::Center);
    EXPECT_TRUE(client->props.request.rect.empty()) << "a shown label's fields are erased";
    ASSERT_FALSE(run(Millis(1450)));
    EXPECT_TRUE(l.visible());
    ASSERT_FALSE(run(Millis(100)));
    EXPECT_FALSE(l.visible()) << "three ticks of 500 ms";

    // An interval of 0 starts no count, so the label is still shown a minute later.
    queue(label("stays", {200, 40, 100, 120}, {0, 3, 14, 0, 0}));
    ASSERT_FALSE(run(Millis(60000)));
    EXPECT_TRUE(l.visible());
    // An interval no timer takes is the longest one.
    queue(label("long", {200, 40, 100, 120}, {100000, 1, 14, 0, 0}));
    ASSERT_FALSE(run(Millis(100)));
    // A 100000 ms interval is clamped to 65535 ms, the longest the timer is given.
    EXPECT_EQ(client->props.timerProp->interval(), Millis(65535));
}

// The first label is shown at about 0 ms and has had two ticks by about 1150 ms. The second resets
// the count to 0 with a limit of 4 at 400 ms each, which hides it near 2800 ms. It is still
// visible at 2700 ms, past where the first label's third tick would have fallen at about 1500 ms.
TEST_F(PropRequestsTest, ANewTimedLabelRestartsTheCountWithItsOwnLimit) {
    queue(label("first", {200, 40, 100, 120}, {500, 3, 14, 0, 2}));
    ASSERT_FALSE(run(Millis(50)));
    ASSERT_FALSE(run(Millis(1100)));  // two of its three ticks
    queue(label("second", {200, 40, 100, 120}, {400, 4, 14, 0, 2}));
    ASSERT_FALSE(run(Millis(50)));
    ui::Label& l = PropsFixture::label();
    EXPECT_EQ(l.caption(), "second");
    EXPECT_EQ(client->props.propLabelTicks, 0);
    EXPECT_EQ(client->props.propLabelTickLimit, 4);
    ASSERT_FALSE(run(Millis(1500)));
    EXPECT_TRUE(l.visible()) << "not hidden at the first label's third tick";
    ASSERT_FALSE(run(Millis(150)));
    EXPECT_FALSE(l.visible()) << "four ticks of 400 ms";
    // Hiding a timed label also empties its caption.
    EXPECT_EQ(l.caption(), "");
}

// Five bad requests each add one to badRequests: a short style, a chat target beyond 16 bits, a
// key that is not a number, kind 7, and a 100-byte packet that is not a whole message. None of
// them shows, sends anything or unloads the plug-in.
TEST_F(PropRequestsTest, BadRequestsAreLoggedAndIgnored) {
    // The current request starts empty, because a field the plug-in leaves unset keeps its earlier
    // value.
    client->props.request = {};
    queue(label("short style", {200, 40, 100, 120}, {500, 3}));
    queue(numbered(props::PropKindChatTarget, "99999999999"));
    queue(numbered(props::PropKindKey, "abc"));
    queue(numbered(7, "1"));
    queue({"", "", std::vector<std::uint8_t>(100, 1), props::PropKindPacket, {}, {}});
    // Sends are cleared so that only what this run sends is counted.
    sim.socket.clearSent();
    ASSERT_FALSE(run(Millis(100)));
    EXPECT_EQ(client->props.badRequests, 5);
    EXPECT_FALSE(PropsFixture::label().visible());
    EXPECT_TRUE(sim.socket.sentMessages().empty());
    EXPECT_TRUE(client->props.loaded()) << "never fatal";
}

// Chat targets 0 and 4 click nothing, while 1 and 3 click those seats' faces. The keys are then
// checked by their effect on the table.
TEST_F(PropRequestsTest, ARequestActsOnTheTable) {
    std::vector<int> clicked;
    for (int v = 0; v < 4; ++v) {
        ui::Control* tou = client->mainForm.find("Tou", v);
        ASSERT_NE(tou, nullptr);
        tou->onClick = [&clicked, v] { clicked.push_back(v); };
    }
    fake->keys.clear();
    for (const char* t : {"0", "1", "3", "4"}) queue(numbered(props::PropKindChatTarget, t));
    for (const char* key : {"113", "18", "67"}) queue(numbered(props::PropKindKey, key));
    // The chat history is hidden first, so its showing afterwards proves the Alt and C keys were
    // acted on.
    client->talk.setVisible(false);
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(clicked, (std::vector<int>{1, 3}));
    // The keys are pressed on the table: Alt then C opens the chat history;
    // the table's own handler hands no F2 back to the plug-in.
    EXPECT_TRUE(client->talk.visible());
    EXPECT_TRUE(fake->keys.empty());

    // A card request opens the card of views 0 to 3 only.
    const std::array<std::string, 4> nicks{"自己", "西家", "对家", "东家"};
    for (std::size_t v = 0; v < 4; ++v) client->dispatch.player[v].nickName = nicks[v];
    shell::LazyForm& card = shell::shellWindows(*client).information;
    struct Case {
        const char* request;
        int view;  // -1: no card
    };
    // The card is unloaded before each case, so "not loaded" afterwards shows that request built
    // nothing: 4 is past the last view and -1 is before the first.
    for (const Case& k : {Case{"0", 0}, Case{"3", 3}, Case{"4", -1}, Case{"-1", -1}}) {
        card.unload();
        queue(numbered(props::PropKindPlayerCard, k.request));
        ASSERT_FALSE(run(Millis(50)));
        if (k.view < 0) {
            EXPECT_FALSE(card.isLoaded()) << k.request;
            continue;
        }
        ASSERT_TRUE(card.shown()) << k.request;
        EXPECT_EQ(card.get().find("Inf", 0)->caption(), nicks[static_cast<std::size_t>(k.view)]) << k.request;
    }
}

// The plug-in's card request opens the real card, with that seat's player,
// and, while it shows, a request for another seat changes nothing; no handler
// of a face is involved.
TEST_F(PropRequestsTest, ThePlayerCardRequestOpensTheCard) {
    // Seat 3 gets a nickname and sex 1, which the card shows as 男. Seat 2's nickname is emptied to
    // make it a seat nobody sits in.
    client->dispatch.player[1].nickName = "西家";
    client->dispatch.player[3].nickName = "东家";
    client->dispatch.player[3].sex = 1;
    client->dispatch.player[2].nickName.clear();
    // The faces' mouse-move handlers are removed, so the card can only have been opened by the
    // request itself.
    for (int v = 0; v < 4; ++v) client->mainForm.find("Tou", v)->onMouseMove = nullptr;
    shell::LazyForm& card = shell::shellWindows(*client).information;
    queue(numbered(props::PropKindPlayerCard, "3"));
    ASSERT_FALSE(run(Millis(50)));
    ASSERT_TRUE(card.shown());
    EXPECT_EQ(card.get().find("Inf", 0)->caption(), "东家");
    EXPECT_EQ(card.get().find("Inf", 1)->caption(), "男");
    // The card's left edge for seat 3 is recorded, to show that a request for seat 1 made while
    // the card is visible neither changes its content nor moves it.
    const double leftOfEast = card.get().left();
    queue(numbered(props::PropKindPlayerCard, "1"));
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(card.get().find("Inf", 0)->caption(), "东家");
    EXPECT_DOUBLE_EQ(card.get().left(), leftOfEast) << "still beside the right seat";
    // Once hidden, the next request opens the other seat's card.
    card.get().setVisible(false);
    queue(numbered(props::PropKindPlayerCard, "1"));
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(card.get().find("Inf", 0)->caption(), "西家");
    EXPECT_LT(card.get().left(), leftOfEast) << "beside the left seat now";
    // A seat nobody sits in opens nothing.
    card.unload();
    queue(numbered(props::PropKindPlayerCard, "2"));
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_FALSE(card.isLoaded());
}

// A whole-size packet is sent as it is, apart from the echo bytes, which are stamped in at offset
// 260. Byte 100 survives unchanged.
TEST_F(PropRequestsTest, PacketsOfAWholeMessageAreSentAndAFieldLeftUnsetKeepsItsValue) {
    std::vector<std::uint8_t> packet(WireMessageSize, 0);
    packet[wire::Cmd] = CmdPropItem;
    packet[100] = 7;
    queue({"", "", packet, props::PropKindPacket, {}, {}});
    client->link.echoByte = {0x11, 0x22};
    sim.socket.clearSent();
    ASSERT_FALSE(run(Millis(100)));
    ASSERT_EQ(sim.socket.sentMessages().size(), 1u);
    EXPECT_EQ(sim.socket.sentMessages()[0][100], 7);
    EXPECT_EQ(sim.socket.sentMessages()[0][260], 0x11) << "stamped with the echo bytes";
    // The next request leaves the kind unset: nothing; the kind is preset each fetch.
    queue({"", "", {}, -1, {}, {}});
    ASSERT_FALSE(run(Millis(100)));
    EXPECT_EQ(sim.socket.sentMessages().size(), 1u);
    EXPECT_EQ(fake->kindPresets.back(), -1);
}

// A plug-in claiming about two billion waiting requests is asked at most 64 times in the run. A
// negative claim asks nothing, so the total stays at 64.
TEST_F(PropRequestsTest, APluginClaimingEndlessRequestsDoesNotHoldTheThread) {
    fake->waitingOverride = 2'000'000'000;
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(fake->fetches, 64);
    // Nothing asked while it claims none or fewer.
    fake->waitingOverride = -3;
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(fake->fetches, 64);
}

// Once a fetched request shuts the plug-in down, no further request is fetched in that tick. The
// tick timer still re-arms itself.
TEST_F(PropRequestsTest, ARequestThatShutsThePluginDownEndsTheTask) {
    fake->onFetch = [this] { props::exitGameDll(*client, 0); };
    queue(text("one"));
    queue(text("two"));
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(fake->fetches, 1);
    EXPECT_TRUE(client->timerBong->enabled()) << "the tick re-arms itself";
}

}  // namespace
}  // namespace mj::test
