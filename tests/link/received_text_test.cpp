// received_text_test.cpp: seat names and chat lines as the decoder handles
// them: relay marker, phrases with bubble and voice, nickname rule, message
// strip, chat button flashing, and hostile message bytes.
#include "link/received_text.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_sound.h"

namespace mj::link {
namespace {

using platform::sim::IconvCodec;
using platform::sim::SimSoundDevice;

// Builds a chat message as the server would send it. The kind lands on Value+1 and the number on
// Value+7, which infoOf reads back as value[0] and value[3]. Text bytes past ChatTextEnd are
// dropped, and the zeroed rest of the message ends the text.
WireMessage chatMessage(std::uint8_t seatBit, const std::string& gbkText, int kind = 0, int number = 0) {
    WireMessage m{};
    m[wire::Cmd] = static_cast<std::uint8_t>(CmdChat);
    m[wire::Seat] = seatBit;
    m[wire::Value + 1] = static_cast<std::uint8_t>(kind);
    m[wire::Value + 7] = static_cast<std::uint8_t>(number);
    for (std::size_t i = 0; i < gbkText.size() && ChatTextStart + i < ChatTextEnd; ++i)
        m[ChatTextStart + i] = static_cast<std::uint8_t>(gbkText[i]);
    return m;
}

// Gives handleChat the same fields the decoder would: the raw seat byte, and value[i] taken from
// the odd byte Value+2i+1. handleChat rewrites info.seat, so the tests read it from the returned
// copy.
CmdInfo infoOf(const WireMessage& m) {
    CmdInfo info;
    info.cmd = m[wire::Cmd];
    info.seat = m[wire::Seat];
    for (int i = 0; i < 4; ++i) info.value[static_cast<std::size_t>(i)] = m[wire::Value + 2 * i + 1];
    return info;
}

// The outlets of a chat line, recorded; the filter takes one word out.
struct RecordingOutlets : ChatOutlets {
    std::vector<std::pair<int, std::string>> bubbles;
    std::vector<WireMessage> relayed;
    std::vector<std::string> logged;
    // The word the filter takes out; none while empty.
    std::string filteredWord;

    // Searches from the start again after each erase, so a removal that joins a new copy of the
    // word removes that too. For example, "ab" in "aabb" gives "ab" and then "".
    std::string filterChatText(std::string_view line) override {
        std::string out(line);
        if (filteredWord.empty()) return out;
        for (auto p = out.find(filteredWord); p != std::string::npos; p = out.find(filteredWord))
            out.erase(p, filteredWord.size());
        return out;
    }
    void showSpeakBubble(int view, const std::string& phrase) override { bubbles.emplace_back(view, phrase); }
    void relayToProps(const WireMessage& msg) override { relayed.push_back(msg); }
    void log(std::string_view line) override { logged.emplace_back(line); }
};

// targets is declared after every member it is built from, so those are constructed first. The
// tests change targets' fields in place between receives.
struct ReceivedChat : ::testing::Test {
    IconvCodec codec;
    ReceivedTextState state;
    ui::ListBox history{"Text1", -1};
    ui::ListBox strip0{"Sysmsg", 0};
    ui::ListBox strip1{"Sysmsg", 1};
    std::vector<std::string> list1{"大家好", "快点吧"};
    std::vector<std::string> list2{"再见", "谢谢", "不好意思，我要离开一会儿。"};
    SoundState sound;
    SimSoundDevice device;
    RecordingOutlets outlets;
    std::vector<std::pair<int, std::string>>& bubbles = outlets.bubbles;
    std::vector<WireMessage>& relayed = outlets.relayed;
    std::vector<std::string>& logged = outlets.logged;
    ChatTargets targets{
        codec,
        history,
        {&strip0, &strip1},
        list1,
        list2,
        4,
        "小明",
        {VoiceId{"00", "10", 1, 3}, VoiceId{"00", "10", 0, 2}, VoiceId{"00", "10", 1, 3}, VoiceId{"00", "30", 1, 3}},
        true,
        sound,
        device,
        outlets};

    // device.files lists the only voice files the simulated device finds. A voice whose file is
    // not listed is the "no such voice file" case.
    void SetUp() override {
        loadSoundPaths(sound, "C:\\game\\mj");
        device.files = {sound.voiceDir + "v00100200203.wav", sound.voiceDir + "v00101300101.wav"};
        initDirectSound(sound, device, 0);
    }
    // rfind with position 0 matches only at the start, so this is a prefix test.
    bool voiceLogged() const {
        return std::any_of(logged.begin(), logged.end(),
                           [](const std::string& l) { return l.rfind("phrase voice ", 0) == 0; });
    }
    std::string gbk(const std::string& utf8) { return codec.toGbk(utf8); }
    CmdInfo receive(const WireMessage& m) {
        CmdInfo info = infoOf(m);
        handleChat(state, targets, m, info);
        return info;
    }
    // The text is converted to GBK first, since the decoder reads GBK bytes from the message.
    CmdInfo receive(std::uint8_t seat, const std::string& utf8, int kind = 0, int number = 0) {
        return receive(chatMessage(seat, gbk(utf8), kind, number));
    }
};

// ------------------------------------------------------------ seat names

TEST(ReceivedSeatName, TheLoginNameReplacesTheSeatsEntry) {
    IconvCodec codec;
    ReceivedTextState state;
    WireMessage m{};
    // The name field starts at byte 16. Seat bit 4 names seat index 2, and bit 8 names index 3.
    m[16] = 'a';
    m[17] = 'b';
    m[18] = 'c';
    m[20] = 'x';  // the x after the 0 is not read
    handleSeatName(state, codec, m, 4);
    EXPECT_EQ(state.seatName[2], "abc");
    // A second round of names before the per-hand reset keeps one name.
    handleSeatName(state, codec, m, 4);
    EXPECT_EQ(state.seatName[2], "abc");
    m[16] = 'd';
    handleSeatName(state, codec, m, 0x14);  // the seat is the low nibble
    // Replacing rather than merging: only byte 16 changed, so the stored name follows the message.
    EXPECT_EQ(state.seatName[2], "dbc");
    WireMessage full{};
    // All 16 bytes of the field are filled with no NUL, so the name is exactly 16 characters and
    // byte 32 is not read.
    for (int i = 16; i < 32; ++i) full[static_cast<std::size_t>(i)] = 'z';
    full[32] = 'q';  // beyond the field
    handleSeatName(state, codec, full, 8);
    EXPECT_EQ(state.seatName[3], std::string(16, 'z'));
    // None of these bytes has a low nibble that names seat index 0 or 1. 0x03 has two bits, and
    // 0x10, 0x80 and 0x00 have a low nibble of 0, so nothing is written there.
    for (std::uint8_t bad : {0x00, 0x03, 0x10, 0x80, 0xFF}) handleSeatName(state, codec, m, bad);
    EXPECT_EQ(state.seatName[0], "");
    EXPECT_EQ(state.seatName[1], "");
}

// ------------------------------------------------------------ relay marker

// Whether the plug-in is loaded is the client's to judge (a message for an
// unloaded plug-in is dropped there, see PropsBridgeTest); a marked message is
// never chat.
TEST_F(ReceivedChat, RelayMarkerGoesToThePluginNotTheChat) {
    struct Case {
        std::uint8_t b236, b237, b238, b239;
        bool relayed;
        bool shown;
    };
    // The four bytes at 236 to 239 are read big-endian: 0x00,0x00,0x01,0x10 gives 272. Only the
    // listed marker values leave the chat path.
    const Case cases[] = {
        {0x00, 0x00, 0x01, 0x10, true, false},  // 272
        {0x00, 0x00, 0x01, 0x04, true, false},  // 260
        {0x00, 0x00, 0x01, 0x11, false, true},  // 273 is chat
        {0x80, 0x00, 0x01, 0x10, false, true},  // high bit: no overflow, it is chat
        {0xFF, 0xFF, 0xFF, 0xFF, false, true},
    };
    for (const Case& c : cases) {
        history.clear();
        relayed.clear();
        WireMessage m = chatMessage(2, "hi");
        m[236] = c.b236;
        m[237] = c.b237;
        m[238] = c.b238;
        m[239] = c.b239;
        receive(m);
        EXPECT_EQ(relayed.size(), c.relayed ? 1u : 0u) << int(c.b239);
        EXPECT_EQ(history.listCount() > 0, c.shown) << int(c.b236) << " " << int(c.b239);
        if (c.relayed) {
            // The plug-in gets the message byte for byte as received.
            EXPECT_EQ(relayed[0], m);
        }
    }
}

// ------------------------------------------------------------ quick phrases

TEST_F(ReceivedChat, PhraseFromTheLeftShowsItsBubbleAndSpeaks) {
    // own seat 4 (index 2); seat 2 (index 1) sits at view 1, the left
    const CmdInfo info = receive(2, "李四：谢谢", ChatKindPhrase2, 3);
    // info.seat now holds the seat index (bit 2 gives index 1), not the seat bit.
    EXPECT_EQ(info.seat, 1);
    ASSERT_EQ(bubbles.size(), 1u);
    // Phrase numbers count from 1, so number 3 shows list2[2].
    EXPECT_EQ(bubbles[0], std::make_pair(1, list2[2]));
    ASSERT_TRUE(device.effects[1]);
    EXPECT_EQ(device.effects[1]->file, sound.voiceDir + "v00100200203.wav");
    EXPECT_EQ(device.effects[1]->volume, -800);
    // The history entry carries a trailing space after the line.
    EXPECT_EQ(history.items().back(), "李四：谢谢 ");
    // The log tells what was heard and shown.
    EXPECT_EQ(logged, (std::vector<std::string>{"phrase voice " + sound.voiceDir + "v00100200203.wav on slot 1",
                                                "chat line: 李四：谢谢"}));
}

TEST_F(ReceivedChat, PhraseWithoutBubbleOrVoice) {
    struct Case {
        const char* name;
        int kind;
        int number;
        bool minimised;
        bool soundOn;
        VoiceId voice;
        bool bubble;
        bool voiced;
    };
    const VoiceId good{"00", "10", 0, 2};
    // Numbers 0 and 4 fall outside list2's three phrases. Sound off still shows the bubble and
    // only skips the voice. A voice code holding path parts is refused before any file is played.
    const Case cases[] = {
        {"minimised", ChatKindPhrase2, 3, true, true, good, false, false},
        {"number 0", ChatKindPhrase2, 0, false, true, good, false, false},
        {"number past the list", ChatKindPhrase2, 4, false, true, good, false, false},
        {"number 255", ChatKindPhrase1, 255, false, true, good, false, false},
        {"sound off", ChatKindPhrase2, 3, false, false, good, true, false},
        {"voice code leaving the folder", ChatKindPhrase2, 3, false, true, VoiceId{"..\\..\\x", "10", 0, 2}, true,
         false},
        {"free text", ChatKindText, 3, false, true, good, false, false},
        {"no such voice file", ChatKindPhrase2, 3, false, true, VoiceId{"00", "10", 1, 3}, true, false},
    };
    for (const Case& c : cases) {
        bubbles.clear();
        device.effects = {};
        history.clear();
        logged.clear();
        targets.mainWindowNormal = !c.minimised;
        sound.soundOn = c.soundOn;
        // Slot 1 is the sender's seat index, which picks the voice.
        targets.voices[1] = c.voice;
        // Each case reuses the same sender and text, so only the case's fields differ between
        // rounds.
        receive(2, "李四：谢谢", c.kind, c.number);
        EXPECT_EQ(!bubbles.empty(), c.bubble) << c.name;
        EXPECT_EQ(device.effects[1].has_value(), c.voiced) << c.name;
        EXPECT_EQ(voiceLogged(), c.voiced) << c.name;
        // Whatever happens to the bubble or voice, the line itself is always added to the history.
        EXPECT_EQ(history.listCount(), 1) << c.name << ": the line is still shown";
    }
}

// With no own seat there is no view to map to: the low nibble 2 of 0x22 stays as the seat bit, and
// no bubble is shown.
TEST_F(ReceivedChat, OwnSeatUnknownKeepsTheSeatBitAndSkipsThePhrase) {
    targets.ownSeat = 0;
    const CmdInfo info = receive(0x22, "hello", ChatKindPhrase1, 1);  // high nibble is dropped
    EXPECT_EQ(info.seat, 2);
    EXPECT_TRUE(bubbles.empty());
    // 8 is the flash count a line from another seat sets.
    EXPECT_EQ(state.chatBlink, 8);
}

// ------------------------------------------------------------ the line itself

TEST_F(ReceivedChat, OwnNicknameBecomesYouExceptInSystemLines) {
    struct Case {
        std::string nickname;
        std::string line;
        std::string shown;
    };
    // Replacement is a plain, case-sensitive substring replace, so "小明明天见" loses "小明" even inside
    // a longer word. Lines starting with 系统提示 are left as sent, and an empty nickname replaces
    // nothing.
    const Case cases[] = {
        {"小明", "张三对小明说：小明你好", "张三对你说：你你好"},
        {"小明", "系统提示：小明进入了房间", "系统提示：小明进入了房间"},
        {"小明", "张三：小明明天见", "张三：你明天见"},
        {"Bob", "bob and Bob", "bob and 你"},
        {"", "一个空名字不会替换", "一个空名字不会替换"},
    };
    for (const Case& c : cases) {
        history.clear();
        targets.ownNickname = c.nickname;
        receive(2, c.line);
        ASSERT_EQ(history.listCount(), 1) << c.line;
        EXPECT_EQ(history.items()[0], c.shown + " ") << c.line;
    }
}

TEST_F(ReceivedChat, TheStripKeepsTheTwoNewestLines) {
    // The first line goes to strip 0 alone. Each later line pushes the older one up, so strip 0
    // holds the older and strip 1 the newer.
    receive(2, "第一行");
    EXPECT_EQ(strip0.items(), std::vector<std::string>{"第一行"});
    EXPECT_EQ(strip1.listCount(), 0);
    receive(2, "第二行");
    receive(2, "第三行");
    EXPECT_EQ(strip0.items(), std::vector<std::string>{"第二行"});
    EXPECT_EQ(strip1.items(), std::vector<std::string>{"第三行"});
}

TEST_F(ReceivedChat, LongLinesAreCutOnTheStripAndWrappedInTheHistory) {
    std::string line;
    // 60 wide characters take 120 display columns.
    for (int i = 0; i < 60; ++i) line += "字";
    receive(2, line);
    std::string first50;
    for (int i = 0; i < 50; ++i) first50 += "字";
    // The strip keeps the first 50 characters.
    EXPECT_EQ(strip0.items()[0], first50);
    // Wrapping 120 columns at 50 a line needs at least 3 history lines.
    EXPECT_GE(history.listCount(), 3);  // 120 display columns at 50 a line
    // The history scrolls so its last line is on top.
    EXPECT_EQ(history.topIndex(), history.listCount() - 1);
}

TEST_F(ReceivedChat, FilterRunsOnEveryLine) {
    outlets.filteredWord = "坏词";
    receive(2, "这是坏词一句");
    // The filter runs before the strip, the history and the log, so all three see the filtered
    // line.
    EXPECT_EQ(strip0.items()[0], "这是一句");
    EXPECT_EQ(history.items().back(), "这是一句 ");
    EXPECT_EQ(logged.back(), "chat line: 这是一句");
}

TEST_F(ReceivedChat, OnlyOtherSeatsFlashTheChatButton) {
    // Seat 4 is the own seat, so its echoed line never flashes the button. Seat 0 names no one and
    // does not flash it either.
    receive(4, "我自己说的");  // the own line echoed back: view 0
    EXPECT_EQ(state.chatBlink, 0);
    receive(0, "no seat");
    EXPECT_EQ(state.chatBlink, 0);
    receive(8, "对家");
    EXPECT_EQ(state.chatBlink, 8);
}

TEST_F(ReceivedChat, DecodesGbkUpToTheNulAndTheLastLeadByte) {
    // "中文abc" is 7 GBK bytes from byte 16, so the NUL sits at 23 and byte 30 lies beyond it.
    WireMessage m = chatMessage(2, gbk("中文abc"));
    m[30] = 'x';  // after the NUL: not shown
    EXPECT_EQ(decodeChatLine(codec, m), "中文abc");

    WireMessage edge{};
    // The 200-byte field spans bytes 16 to 215. This fills its first 199 bytes.
    for (std::size_t i = ChatTextStart; i < 215; ++i) edge[i] = 'a';
    const std::string zhong = gbk("中");
    edge[215] = static_cast<std::uint8_t>(zhong[0]);
    edge[216] = static_cast<std::uint8_t>(zhong[1]);  // the trail lies past the 200 bytes
    edge[217] = 'z';
    const std::string line = decodeChatLine(codec, edge);
    // A lead byte in the field's last place still takes its trail byte from 216 to complete "中",
    // but byte 217 is never read.
    EXPECT_EQ(line, std::string(199, 'a') + "中");
}

// Any bytes a server sends are handled without a crash or a throw.
TEST_F(ReceivedChat, HostileBytesAreHandled) {
    std::uint32_t seed = 12345;
    for (int round = 0; round < 500; ++round) {
        WireMessage m{};
        for (auto& b : m) {
            // A fixed seed makes every run feed the same 500 messages. The upper bits of the state
            // give each byte.
            seed = seed * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        CmdInfo info = infoOf(m);
        EXPECT_NO_THROW(handleChat(state, targets, m, info));
        // Whatever the raw seat byte, only its low nibble survives into info.seat.
        EXPECT_LE(info.seat, 15);
    }
}

}  // namespace
}  // namespace mj::link
