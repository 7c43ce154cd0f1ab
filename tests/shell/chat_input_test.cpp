// chat_input_test.cpp: typed lines, the rate limit, private lines and the
// backspace into the reply prefix.
#include <gtest/gtest.h>

#include "shell/chat_fixture.h"

namespace mj::test {
namespace {

using ChatInput = ChatFixture;

// Key 13 is Enter. The sent text is the own name with "说道: " in front of the line, and the first
// four values are zero.
TEST_F(ChatInput, EnterSendsThePublicLineInGbkWithZerosAfterIt) {
    type("你好abc");
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "小张说道: 你好abc");
    EXPECT_EQ(sent[0].bytes[wire::Seat], OwnSeat);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sent[0].value(k), 0) << k;
    const std::string gbk = sim.codec.toGbk("小张说道: 你好abc");
    // The GBK bytes of the composed line start at byte 16 of the message.
    EXPECT_EQ(std::string(sent[0].bytes.begin() + 16, sent[0].bytes.begin() + 16 + gbk.size()), gbk);
    // Every byte from the end of the text up to byte 259 must be zero, so no stale bytes remain in
    // the 260-byte message.
    for (std::size_t i = 16 + gbk.size(); i < 260; ++i) EXPECT_EQ(sent[0].bytes[i], 0) << i;
    EXPECT_EQ(box->text(), "");
}

TEST_F(ChatInput, RateLimitRefusesASecondLineWithin800Ms) {
    type("一");
    press(13);
    ASSERT_FALSE(run(platform::Millis(300)));
    type("二");
    // This Enter comes 300 ms after the first. The box is still emptied, but the line is refused
    // and TooFastText goes to the history.
    press(13);
    EXPECT_EQ(box->text(), "");
    ASSERT_FALSE(history().empty());
    EXPECT_EQ(history().back(), shell::TooFastText);
    // The history's top index moves to the last entry, so the refusal notice is in view.
    EXPECT_EQ(shell::talkHistory(*client).topIndex(), static_cast<int>(history().size()) - 1);
    ASSERT_EQ(sentChats().size(), 1u);

    // The third line comes 300 + 500 = 800 ms after the first, and the limit accepts it.
    ASSERT_FALSE(run(platform::Millis(500)));
    type("三");
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "小张说道: 三");
}

// Enter on an empty box sends nothing but still starts the lock, so the line typed right after it
// is refused.
TEST_F(ChatInput, EnterOnAnEmptyBoxTakesTheLock) {
    press(13);
    type("快");
    press(13);
    EXPECT_TRUE(sentChats().empty());
    EXPECT_EQ(history().back(), shell::TooFastText);
}

// A spectator's Enter neither sends nor empties the box, and chatAllowed stays true, so no lock is
// taken either.
TEST_F(ChatInput, SpectatorEnterDoesNothing) {
    client->link.launch.isSpectator = true;
    type("看客");
    press(13);
    EXPECT_TRUE(sentChats().empty());
    EXPECT_EQ(box->text(), "看客");
    EXPECT_TRUE(client->shell.chatAllowed);
}

TEST_F(ChatInput, LineThatFiltersToNothingIsNotSent) {
    type("开外挂");
    press(13);
    EXPECT_TRUE(sentChats().empty());
}

// The 120 typed characters plus the 6-character prefix make 126, and 26 of them are dropped to
// reach 100.
TEST_F(ChatInput, ComposedLineIsCutTo100Characters) {
    type(std::string(120, 'x'));
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    // 小张说道: is 6 characters; the cut counts them.
    EXPECT_EQ(sent[0].text, "小张说道: " + std::string(94, 'x'));
}

TEST_F(ChatInput, FaceClickAddressesAMateAndTheLineGoesPrivate) {
    type("ab");
    client->mainForm.find("Tou", 2)->onClick();
    // A second face click replaces the prefix instead of adding a second one, and the typed "ab"
    // stays after it.
    EXPECT_EQ(box->text(), "你对Bob说: ab");
    client->mainForm.find("Tou", 1)->onClick();
    EXPECT_EQ(box->text(), "你对阿明说: ab");
    // The seat value is 1 << view, as the tests below also show: view 1 gives 2, view 2 gives 4
    // and view 3 gives 8.
    EXPECT_EQ(client->dispatch.replySeat, 2);
    EXPECT_TRUE(client->shell.chatHasFocus);
    type("c");
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "小张对阿明说: abc");
    EXPECT_EQ(sent[0].value(1), 2);
    EXPECT_TRUE(client->dispatch.replyPrefix.empty());
}

// Neither the own face (view 0) nor a face clicked while logged out writes a prefix or sets the
// addressing.
TEST_F(ChatInput, OwnFaceOrLoggedOutClickDoesNothing) {
    client->mainForm.find("Tou", 0)->onClick();
    client->link.loggedIn = false;
    client->mainForm.find("Tou", 1)->onClick();
    EXPECT_EQ(box->text(), "");
    EXPECT_TRUE(client->dispatch.replyPrefix.empty());
}

TEST_F(ChatInput, BarePrefixSendsNothing) {
    for (const char* extra : {"", "  "}) {
        shell::touClick(*client, 1);
        type(extra);
        // chatAllowed is set again each round, so the rate lock from the previous Enter cannot
        // explain an empty send.
        client->shell.chatAllowed = true;
        press(13);
        EXPECT_TRUE(sentChats().empty()) << '[' << extra << ']';
        box->setText("");
    }
}

// Blanks alone are no line: with no prefix the trimmed text is compared with
// an empty one; a box holding the prefix without its blank is no line either.
TEST_F(ChatInput, LineOfBlanksOrTheBarePrefixSendsNothing) {
    const struct {
        bool addressed;
        std::string text;  // the whole box, when not addressed
        bool sent;
    } cases[] = {
        {false, "    ", false}, {false, " ", false}, {true, "   ", false}, {false, "  a  ", true}, {true, " x ", true}};
    // The prefix and the box are cleared for each case, so addressing from an earlier case does
    // not carry over.
    for (const auto& k : cases) {
        client->dispatch.replyPrefix.clear();
        box->setText("");
        if (k.addressed) shell::touClick(*client, 1);
        type(k.text);
        client->shell.chatAllowed = true;
        press(13);
        EXPECT_EQ(!sentChats().empty(), k.sent) << '[' << k.text << ']';
    }
    // The prefix without its trailing blank, typed with the mate addressed but
    // not as the prefix itself: nothing goes out.
    shell::touClick(*client, 1);
    // The leading blank and the missing trailing blank make the box differ from the stored prefix.
    box->setText(" 你对阿明说:");
    client->shell.chatAllowed = true;
    press(13);
    EXPECT_TRUE(sentChats().empty());
}

// The name 赌博王 stays in the private line, and only the typed text is filtered: 你好色情 goes out as
// 你好, addressed to view 3 (value 8).
TEST_F(ChatInput, MateNameWithAFilteredWordStaysPrivate) {
    shell::touClick(*client, 3);
    type("你好色情");
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(1), 8);
    EXPECT_EQ(sent[0].text, "小张对赌博王说: 你好");
}

TEST_F(ChatInput, TextTypedBeforeThePrefixKeepsTheLinePrivateAndWhole) {
    shell::touClick(*client, 2);
    // The prefix is taken out wherever it sits in the box, leaving 嗨好, and the line still goes to
    // view 2 (value 4).
    box->setText("嗨" + box->text() + "好");
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(1), 4);
    EXPECT_EQ(sent[0].text, "小张对Bob说: 嗨好");
}

TEST_F(ChatInput, BackspaceIntoThePrefixDropsTheAddressing) {
    shell::touClick(*client, 2);  // "你对Bob说: " is 8 characters
    type("xy");
    backspace();  // caret at the end: only the y goes
    EXPECT_EQ(box->text(), "你对Bob说: x");
    EXPECT_FALSE(client->dispatch.replyPrefix.empty());

    type("y");
    // Caret 8 is just after the 8-character prefix, so this backspace reaches into it and removes
    // the whole prefix together with the addressing.
    box->setSelStart(8);
    backspace();
    EXPECT_EQ(box->text(), "xy");
    EXPECT_TRUE(client->dispatch.replyPrefix.empty());
    EXPECT_EQ(client->dispatch.replySeat, 0);
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "小张说道: xy");
    EXPECT_EQ(sent[0].value(1), 0);
}

TEST_F(ChatInput, BackspaceAtTheStartLeavesNoFlagForLaterChanges) {
    shell::touClick(*client, 2);
    type("hi");
    box->setSelStart(0);
    // With the caret at 0 the addressing survives, so the line still goes out private.
    backspace();  // deletes nothing
    press(13);
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "小张对Bob说: hi");
    EXPECT_EQ(box->text(), "");  // the old text does not come back
}

TEST_F(ChatInput, MoreThan100HistoryLinesAreClearedAtTheNextKey) {
    auto& list = shell::talkHistory(*client);
    // 101 lines is one more than 100; any key press in the box then empties the history list.
    for (int i = 0; i < 101; ++i) list.addItem("line");
    press('a');
    EXPECT_EQ(list.listCount(), 0);
}

}  // namespace
}  // namespace mj::test
