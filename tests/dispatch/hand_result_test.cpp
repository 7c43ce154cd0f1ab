// hand_result_test.cpp: the end of a hand from the server's messages: gold
// results, settlement rows, the drawn hand, booking once, the hand history
// and the session board.
#include <algorithm>

#include "dispatch/dispatch_fixture.h"
#include "link/subsystems.h"
#include "results/hand_history.h"
#include "results/result_boards.h"
#include "results/results_install.h"
#include "video/video_link.h"

namespace mj::test {
namespace {

using platform::Millis;
// View v's seat bit when the own seat is 1.
constexpr std::array<SeatBit, 4> SeatBits{1, 8, 4, 2};  // views 0..3 when the own seat is 1

// Each test starts from a logged-in client. It builds gold and detail messages for the seats and
// reads the hand board's State lists and the session board's lists afterwards.
class HandResultTest : public DispatchFixture {
protected:
    // This is the hand history file, read through the simulated ini store.
    std::string historyPath() const { return platform::joinPath(sim.process.folder, results::HandHistoryFile); }

    // Value 1 is the sign flag, and the amount goes as 8 little-endian bytes from byte 16. A
    // negative amount goes as its two's complement, so -1 becomes eight 0xFF bytes, which reads as
    // -1 with sign 1 and as +1 with sign 0.
    static WireMessage handGold(SeatBit seat, std::int64_t amount, int sign = 1) {
        WireMessage m = message(CmdHandGold, seat);
        setValue(m, 1, sign);
        const auto bits = static_cast<std::uint64_t>(amount);
        for (std::size_t k = 0; k < 8; ++k) m[16 + k] = static_cast<std::uint8_t>(bits >> (8 * k));
        return m;
    }

    // Rows of a seat that won (`amount` > 0) or lost, in coins.
    static WireMessage handDetail(SeatBit seat, std::int64_t amount, int pattern = 0) {
        // Value 1 is the room base and value 3 selects coins. The pattern is byte 16 and the
        // amount's magnitude sits little-endian in bytes 27 to 34. Byte 35 is 2 for a loss and 0
        // for a win, so -10 goes as 10 with byte 35 set to 2.
        WireMessage m = message(CmdHandDetail, seat);
        setValue(m, 1, 10);  // room base
        setValue(m, 3, 1);   // coins
        m[16] = static_cast<std::uint8_t>(pattern);
        const auto bits = static_cast<std::uint64_t>(amount < 0 ? -amount : amount);
        for (std::size_t k = 0; k < 8; ++k) m[27 + k] = static_cast<std::uint8_t>(bits >> (8 * k));
        m[35] = amount < 0 ? 2 : 0;
        return m;
    }

    // View 0 wins 30 and the other three lose 10 each. All gold results arrive first, then all
    // details, with pattern 1 only on the winner's.
    void wonHand(int juNum) {
        client->link.juNum = juNum;
        const std::array<std::int64_t, 4> gold{30, -10, -10, -10};
        for (std::size_t v = 0; v < 4; ++v) ASSERT_FALSE(receive(handGold(SeatBits[v], gold[v])));
        for (std::size_t v = 0; v < 4; ++v) ASSERT_FALSE(receive(handDetail(SeatBits[v], gold[v], v == 0 ? 1 : 0)));
    }

    // All four gold results are 0 and no details follow. The drawn-hand tests show that gold alone
    // completes such a hand.
    void drawnHand(int juNum) {
        client->link.juNum = juNum;
        for (SeatBit b : SeatBits) ASSERT_FALSE(receive(handGold(b, 0)));
    }

    // In the tests, lists 0 to 3 hold each seat's rows and lists 4 to 7 hold each seat's
    // final-score line.
    ui::ListBox& scoreList(int j) const { return *client->results.score->findAs<ui::ListBox>("State", j); }
    // An index of -1 is used for the single Num list, and 0 to 3 for the per-seat Grade lists.
    ui::ListBox& heroList(std::string_view name, int i = -1) const {
        return *client->results.hero->findAs<ui::ListBox>(name, i);
    }
};

TEST_F(HandResultTest, GoldAmountsAreSignedAndTheSignValueTurnsThem) {
    struct Case {
        std::int64_t bytes;
        int sign;
        double gold;
    };
    // The same bytes turn negative or positive with the sign flag, and an eight-digit amount comes
    // through unchanged. Seat 8 is view 1.
    for (const Case& k : {Case{-1, 1, -1}, Case{-1, 0, 1}, Case{100000000, 1, 100000000}}) {
        ASSERT_FALSE(receive(handGold(8, k.bytes, k.sign)));
        EXPECT_EQ(client->table.custom[1].handGold, k.gold);
    }
    // One seat's gold holds quitting back but does not yet complete the hand, so the board stays
    // hidden.
    EXPECT_TRUE(client->link.holdQuitMsg);
    EXPECT_FALSE(client->results.score->visible());
}

TEST_F(HandResultTest, DrawnHandIsShownSavedAndCountedDown) {
    // View 2's name is shown on the session board first, so the test can check that the hand board
    // and the history file reuse it.
    client->dispatch.resultPlayer[2] = {"对家", "4"};
    results::showBoardPlayer(*client, 2);
    EXPECT_EQ(client->results.hero->find("ID", 2)->caption(), "对家");
    drawnHand(2);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(scoreList(v).items(), std::vector<std::string>{"      黄  庄"});
        EXPECT_EQ(scoreList(v + 4).items(), std::vector<std::string>{"最终分：0金币"});
        EXPECT_EQ(heroList("Grade", v).items(), std::vector<std::string>{"0        金币"});
    }
    EXPECT_EQ(client->results.score->find("ID", 2)->caption(), "对家");
    EXPECT_TRUE(client->results.score->visible());
    EXPECT_EQ(strip(0), "请点击【继续】按钮继续游戏！");
    EXPECT_TRUE(client->link.readyCountdown.on);
    EXPECT_EQ(client->number->caption(), "15");
    EXPECT_FALSE(client->link.holdQuitMsg);
    // The drawn hand is saved under its hand number, 2, with the drawn-hand text and view 2's
    // name.
    EXPECT_EQ(sim.ini.get(historyPath(), "juNum:2", "count( 3 )( 0 )"), "黄  庄");
    EXPECT_EQ(sim.ini.get(historyPath(), "juNum:2", "name( 2 )"), "对家");
}

// An auto-playing seat is hurried on only after a won hand's settlement; a
// drawn hand waits the full time whoever plays the seat.
TEST_F(HandResultTest, TheNextHandCountdownIsShortOnlyAfterAWonHandWithAutoPlay) {
    struct Case {
        bool autoPlay;
        bool won;
        const char* seconds;
    };
    // Only auto-play after a won hand gives a 3-second countdown. Every other case waits 15, which
    // shows in the caption and in the counter.
    for (const Case& k :
         {Case{false, false, "15"}, Case{true, false, "15"}, Case{false, true, "15"}, Case{true, true, "3"}}) {
        SCOPED_TRACE(std::string(k.autoPlay ? "auto-play " : "") + (k.won ? "won" : "drawn"));
        client->link.autoPlayOn = k.autoPlay;
        // The countdown and caption are reset between cases so each case reads only its own
        // values.
        client->link.readyCountdown = {};
        client->number->setCaption("");
        if (k.won) {
            wonHand(1);
        } else {
            drawnHand(1);
        }
        EXPECT_TRUE(client->link.readyCountdown.on);
        EXPECT_EQ(client->number->caption(), k.seconds);
        EXPECT_EQ(std::to_string(client->link.countdownSeconds), k.seconds);
    }
}

// The ready itself goes out when the countdown ends: not before 14 s after
// a drawn hand, auto-play or not.
TEST_F(HandResultTest, AnAutoPlayingSeatReadiesFifteenSecondsAfterADrawnHand) {
    client->link.loggedIn = true;
    client->link.autoPlayOn = true;
    // This counts the Ready commands sent with byte 15 set to 1.
    auto readies = [&] {
        int n = 0;
        for (const auto& m : sim.socket.sentMessages()) n += m[wire::Cmd] == CmdReady && m[15] == 1 ? 1 : 0;
        return n;
    };
    drawnHand(1);
    // Earlier sends are cleared, so only readies sent after the drawn hand count. None go out by
    // 14 s and exactly one by 16.5 s.
    sim.socket.clearSent();
    ASSERT_FALSE(run(Millis(14000)));
    EXPECT_EQ(readies(), 0);
    ASSERT_FALSE(run(Millis(2500)));
    EXPECT_EQ(readies(), 1);

    // After a won hand the auto-playing seat readies within a few seconds.
    sim.socket.clearSent();
    // After a won hand the short countdown sends the ready within 4.5 s.
    wonHand(2);
    ASSERT_FALSE(run(Millis(4500)));
    EXPECT_EQ(readies(), 1);
}

TEST_F(HandResultTest, AHiddenClientFillsTheBoardWithoutShowingIt) {
    // With the boss key on and the window minimised, both hands fill their lists and start the
    // countdown, but the board stays hidden.
    client->shell.bossKeyOn = true;
    client->mainForm.setWindowState(ui::Form::WindowState::Minimized);
    drawnHand(1);
    EXPECT_FALSE(client->results.score->visible());
    EXPECT_EQ(scoreList(0).listCount(), 1);
    wonHand(2);
    EXPECT_FALSE(client->results.score->visible());
    EXPECT_EQ(heroList("Num").listCount(), 2);
    EXPECT_TRUE(client->link.readyCountdown.on);
}

TEST_F(HandResultTest, ASeatThatIsNotOneSeatBitIsDropped) {
    // 0, 3 and 12 are not single seat bits. Both the detail and the gold message are dropped for
    // each, and neither received count moves.
    for (std::uint8_t seat : {0, 3, 12}) {
        const int dropped = client->dispatch.droppedMessages;
        ASSERT_FALSE(receive(handDetail(seat, 50, 1)));
        ASSERT_FALSE(receive(handGold(seat, 50)));
        EXPECT_EQ(client->dispatch.droppedMessages, dropped + 2) << int(seat);
    }
    EXPECT_EQ(client->results.detailReceived, 0u);
    EXPECT_EQ(client->results.goldReceived, 0u);
}

TEST_F(HandResultTest, ARepeatedSeatNeitherStandsInForAMissingOneNorActsTwice) {
    client->link.juNum = 1;
    // The repeated 8 does not stand in for seat 2, so the board waits until seat 2's gold arrives.
    // The hand is then booked as one row.
    for (SeatBit b : {1, 8, 8, 4}) ASSERT_FALSE(receive(handGold(b, 0)));
    EXPECT_FALSE(client->results.score->visible());
    ASSERT_FALSE(receive(handGold(2, 0)));
    EXPECT_EQ(heroList("Num").listCount(), 1);

    client->link.juNum = 2;
    const std::array<std::int64_t, 4> gold{30, -10, -10, -10};
    for (std::size_t v = 0; v < 4; ++v) ASSERT_FALSE(receive(handGold(SeatBits[v], gold[v])));
    // Views 0, 1, 1 and 2 are only three distinct seats, so no row is booked until view 3's detail
    // completes the set. A late repeat adds no row.
    for (std::size_t v : {0, 1, 1, 2}) ASSERT_FALSE(receive(handDetail(SeatBits[v], gold[v], v == 0 ? 1 : 0)));
    EXPECT_EQ(heroList("Num").listCount(), 1);
    ASSERT_FALSE(receive(handDetail(SeatBits[3], gold[3])));
    EXPECT_EQ(heroList("Num").listCount(), 2);
    // A late duplicate after the round is complete books nothing.
    ASSERT_FALSE(receive(handDetail(SeatBits[3], gold[3])));
    EXPECT_EQ(heroList("Num").listCount(), 2);
}

TEST_F(HandResultTest, AWonHandIsBookedOnceWhoeverRunsTheSettlement) {
    // The plug-in was started but is not loaded: the tick's hand-off runs too.
    client->props.propInitOk = true;
    client->dispatch.player[0].gold = 100;
    wonHand(4);
    ASSERT_FALSE(run(Millis(500)));
    results::runHandResult(*client);
    EXPECT_EQ(heroList("Num").listCount(), 1);
    EXPECT_EQ(heroList("Grade", 0).items(), std::vector<std::string>{"30       金币"});
    EXPECT_EQ(client->dispatch.sumScore[0], 30);
    EXPECT_EQ(client->dispatch.player[0].gold, 130);
    EXPECT_EQ(client->dispatch.player[0].winCount, 1);
    EXPECT_EQ(client->table.winnerView, 0);
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：30金币"});
    EXPECT_EQ(client->results.hero->find("sumScore", 0)->caption(), "30金币");
    EXPECT_TRUE(client->results.score->visible());
    EXPECT_EQ(sim.ini.get(historyPath(), "juNum:4", "count( 4 )( 0 )"), "最终分：30金币");
}

TEST_F(HandResultTest, WithThePluginTheTickShowsTheSettlementOnce) {
    loadPlugin();
    client->props.propInitOk = true;
    client->link.juNum = 1;
    const std::array<std::int64_t, 4> gold{30, -10, -10, -10};
    // deliver only queues the messages, so the tick handles them during the 2000 ms run. One row
    // is booked and nothing is left pending.
    for (std::size_t v = 0; v < 4; ++v) deliver(handGold(SeatBits[v], gold[v]));
    for (std::size_t v = 0; v < 4; ++v) deliver(handDetail(SeatBits[v], gold[v]));
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_EQ(heroList("Num").listCount(), 1);
    EXPECT_FALSE(client->props.scorePending);
    EXPECT_EQ(client->props.propResultMode, 2);
}

TEST_F(HandResultTest, ThePluginIsToldOfEachCompleteResultAndEveryGoldResultEndsTheVideo) {
    // Each gold result is received in a hand whose video is logged in, so
    // each must end it again.
    int videoEnds = 0;
    // Each gold result is received with the video logged in just before. Only the logout calls
    // added by that message are counted.
    auto goldResult = [&](const WireMessage& m) {
        video::loginVideoServer(*client);
        const auto logouts = std::count(sim.components.videoCalls.begin(), sim.components.videoCalls.end(), "logout");
        ASSERT_FALSE(receive(m));
        videoEnds += static_cast<int>(
            std::count(sim.components.videoCalls.begin(), sim.components.videoCalls.end(), "logout") - logouts);
    };
    loadPlugin();
    client->link.juNum = 1;
    const std::array<std::int64_t, 4> gold{30, -10, -10, -10};
    for (std::size_t v = 0; v < 4; ++v) goldResult(handGold(SeatBits[v], gold[v]));
    for (std::size_t v = 0; v < 4; ++v) ASSERT_FALSE(receive(handDetail(SeatBits[v], gold[v], v == 0 ? 1 : 0)));
    // One complete won result and then one complete drawn result tell the plug-in twice. Each of
    // the eight gold results ends the video once.
    EXPECT_EQ(plugin->showEnds, 1);
    EXPECT_EQ(videoEnds, 4);
    client->link.juNum = 2;
    for (SeatBit b : SeatBits) goldResult(handGold(b, 0));
    EXPECT_EQ(plugin->showEnds, 2);
    EXPECT_EQ(videoEnds, 8);
    // The plug-in was never initialised: its result is still shown, once.
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_EQ(heroList("Num").listCount(), 2);
}

TEST_F(HandResultTest, WithoutThePluginNoHandOffIsLeftForALaterOne) {
    // Without a plug-in the won hand is booked at once and nothing is marked pending. A plug-in
    // loaded afterwards then finds nothing to show again.
    wonHand(1);
    EXPECT_EQ(heroList("Num").listCount(), 1);
    EXPECT_FALSE(client->props.scorePending);
    // A plug-in loaded afterwards finds nothing to show again.
    loadPlugin();
    client->props.propInitOk = true;
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_EQ(heroList("Num").listCount(), 1);
}

TEST_F(HandResultTest, APluginThatNeverShowsTheResultDoesNotHoldTheHandForEver) {
    loadPlugin();
    client->props.propInitOk = true;
    // scoreInfoReady makes the hand-off wait for the plug-in. The board is still hidden after 5 s
    // but shown within 65 s, and a later won hand is booked after 61 s.
    client->props.scoreInfoReady = true;  // the tick's hand-off waits for the plug-in
    drawnHand(1);
    ASSERT_FALSE(run(Millis(5000)));
    EXPECT_FALSE(client->results.score->visible());
    ASSERT_FALSE(run(Millis(60000)));
    EXPECT_TRUE(client->results.score->visible());
    EXPECT_EQ(heroList("Num").listCount(), 1);
    wonHand(2);
    ASSERT_FALSE(run(Millis(61000)));
    EXPECT_EQ(heroList("Num").listCount(), 2);
    ASSERT_FALSE(run(Millis(61000)));
    // The plug-in showing the result this late must not book the hand a second time.
    results::runHandResult(*client);  // the plug-in shows it late: booked already
    EXPECT_EQ(heroList("Num").listCount(), 2);
}

TEST_F(HandResultTest, TheSessionBoardReopensEachRowsOwnHand) {
    // Hand 2 never ended here, so session row 0 is hand 1 and row 1 is hand 3. Reopening each row
    // loads that row's own hand, with the drawn-hand text trimmed on loading.
    drawnHand(1);
    wonHand(3);  // hand 2 ended without a board
    const auto wonLists = scoreList(0).items();
    client->results.score->setVisible(false);
    results::reopenHeroRow(*client, 0);
    EXPECT_EQ(scoreList(0).items(), std::vector<std::string>{"黄  庄"});  // loaded lines are trimmed
    results::reopenHeroRow(*client, 1);
    EXPECT_EQ(scoreList(0).listCount(), static_cast<int>(wonLists.size()));
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：30金币"});
    EXPECT_TRUE(client->results.score->visible());
    EXPECT_TRUE(client->results.score->topmost());

    // Pressing a row and double-clicking it reopens that row's hand.
    auto& grade = heroList("Grade", 2);
    // A press at half a row's height picks row 0. The double-click then reloads hand 1, the drawn
    // hand, whose final line is 0.
    grade.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, grade.itemHeight() * 0.5});
    grade.onDblClick();
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：0金币"});
    // The pressed row is the selected row across the whole board.
    EXPECT_EQ(heroList("Num").listIndex(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heroList("Grade", i).listIndex(), 0) << i;
    auto& num = heroList("Num");
    // 1.5 row heights lands on row 1 of Num, and every Grade list follows it.
    num.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, num.itemHeight() * 1.5});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heroList("Grade", i).listIndex(), 1) << i;
}

// The columns keep step once one is scrolled: the row pressed in one list
// becomes the selected row of every list, and each list scrolls it into
// view as a system list box does.
TEST_F(HandResultTest, ARowPressedInAScrolledColumnIsSelectedAndInViewInEveryColumn) {
    // 30 rows are more than fit, so the lists can scroll. The press lands two rows above the
    // bottom of the scrolled Grade list, at row 12 + rows - 2.
    for (int j = 1; j <= 30; ++j) results::addHeroRow(*client, j, {"a", "b", "c", "d"});
    auto& pressed = heroList("Grade", 1);
    const int rows = pressed.visibleRows();
    ASSERT_LT(rows, 30);
    pressed.scrollBy(12);  // as the wheel or the bar would
    ASSERT_EQ(pressed.topIndex(), 12);
    const int row = 12 + rows - 2;
    pressed.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, pressed.itemHeight() * (rows - 2 + 0.5)});
    std::vector<ui::ListBox*> lists{&heroList("Num")};
    for (int i = 0; i < 4; ++i) lists.push_back(&heroList("Grade", i));
    for (ui::ListBox* l : lists) {
        SCOPED_TRACE(l->name() + std::to_string(l->index()));
        EXPECT_EQ(l->listIndex(), row);
        EXPECT_LE(l->topIndex(), row);
        EXPECT_LT(row, l->topIndex() + l->visibleRows()) << "the selected row is in sight";
    }
    EXPECT_EQ(pressed.topIndex(), 12) << "the pressed list stays where it was";
    // Num, still at the top, scrolls only far enough to bring the row to its bottom line, so its
    // top is row - visibleRows + 1.
    EXPECT_EQ(heroList("Num").topIndex(), row - heroList("Num").visibleRows() + 1) << "scrolled the least";
    // Pressing a row near the top of the unscrolled numbers scrolls the
    // seats' lists back up to it.
    auto& num = heroList("Num");
    // Scrolling by -100 stops at the top, so 2.5 row heights press row 2. Every list must select
    // row 2 and show it.
    num.scrollBy(-100);
    num.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, num.itemHeight() * 2.5});
    for (ui::ListBox* l : lists) {
        EXPECT_EQ(l->listIndex(), 2);
        EXPECT_LE(l->topIndex(), 2);
    }
    // Every column shows as many rows, so the numbers scrolled to their end
    // and their last row pressed line the whole board up row by row.
    num.scrollBy(100);
    // Scrolling by 100 stops at the end, so pressing the last visible row selects row 29. Since
    // every list shows as many rows, every list ends with the same top.
    num.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, num.itemHeight() * (num.visibleRows() - 0.5)});
    for (ui::ListBox* l : lists) {
        SCOPED_TRACE(l->name() + std::to_string(l->index()));
        EXPECT_EQ(l->visibleRows(), num.visibleRows());
        EXPECT_EQ(l->listIndex(), 29);
        EXPECT_EQ(l->topIndex(), num.topIndex());
    }
}

// A press below the last row leaves the selection as it was, in the pressed
// list as in a system list box and so in every other.
TEST_F(HandResultTest, APressBelowTheLastRowKeepsTheSelection) {
    drawnHand(1);
    wonHand(2);
    // With two rows, a press at 6.5 row heights falls below the last row. The selection stays on
    // row 1 in the pressed list and in the others, and a later double-click loads row 1's hand.
    auto& grade = heroList("Grade", 3);
    grade.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, grade.itemHeight() * 1.5});
    ASSERT_EQ(grade.listIndex(), 1);
    grade.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, grade.itemHeight() * 6.5});
    EXPECT_EQ(heroList("Num").listIndex(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heroList("Grade", i).listIndex(), 1) << i;
    auto& num = heroList("Num");
    num.onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, num.itemHeight() * 9.5});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heroList("Grade", i).listIndex(), 1) << i;
    grade.onDblClick();
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：30金币"}) << "the kept row's hand";
}

// A double-click with no row selected loads no hand, yet makes the hand's
// board topmost, places it over the table and shows it.
TEST_F(HandResultTest, ADoubleClickWithNoSelectedRowShowsTheBoardAsItIs) {
    // No list has a selected row, so a double-click loads nothing. It only makes the board
    // topmost, shows it and centres it over pic1 in main-form coordinates.
    drawnHand(1);
    wonHand(2);
    auto& score = *client->results.score;
    const auto shownBefore = scoreList(4).items();
    score.setVisible(false);
    score.setTopmost(false);
    score.move(0, 0);
    for (const char* name : {"Num", "Grade"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(heroList(name, name[0] == 'G' ? 0 : -1).listIndex(), -1);
        heroList(name, name[0] == 'G' ? 0 : -1).onDblClick();
        EXPECT_TRUE(score.visible());
        EXPECT_TRUE(score.topmost());
        const double left =
            client->mainForm.left() + client->pic1->left() + (client->pic1->width() - score.width()) / 2;
        const double top = client->mainForm.top() + client->pic1->top() + (client->pic1->height() - score.height()) / 2;
        EXPECT_DOUBLE_EQ(score.left(), left);
        EXPECT_DOUBLE_EQ(score.top(), top);
        EXPECT_EQ(scoreList(4).items(), shownBefore) << "no hand loaded";
        score.setVisible(false);
        score.setTopmost(false);
        score.move(0, 0);
    }
}

TEST_F(HandResultTest, TheBoardsAreTranslucentAndDraggedByTheirSurface) {
    int drags = 0;
    // Both boards are drawn at alpha 200. Pressing each board's surface and two of the session
    // board's controls calls moveWithMouse, which makes four drags.
    for (ui::Form* board : {client->results.score.get(), client->results.hero.get()}) {
        EXPECT_EQ(board->alpha(), 200);
        board->moveWithMouse = [&drags] { ++drags; };
        board->onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 5, 5});
    }
    client->results.hero->find("Tou", 2)->onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, 1});
    client->results.hero->find("Label1")->onMouseDown(ui::MouseEvent{ui::ButtonLeft, 0, 1, 1});
    EXPECT_EQ(drags, 4);
    // The hand board's face control has no mouse-down handler at all.
    EXPECT_FALSE(client->results.score->find("Tou", 0)->onMouseDown) << "a face on the hand's board does not drag it";
}

TEST_F(HandResultTest, TheToolbarShowsTheLastFinishedHandAndTheSessionBoard) {
    wonHand(1);
    drawnHand(2);
    client->results.score->setVisible(false);
    // While hand 3 is running the toggle shows hand 2, whose final is 0. Once no hand runs, hand
    // number 1 shows hand 1 itself, whose final is 30.
    client->link.juNum = 3;
    client->link.handRunning = true;
    results::toggleHandBoard(*client);
    EXPECT_TRUE(client->results.score->visible());
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：0金币"});
    results::toggleHandBoard(*client);
    EXPECT_FALSE(client->results.score->visible());
    client->link.handRunning = false;
    client->link.juNum = 1;
    results::toggleHandBoard(*client);
    EXPECT_EQ(scoreList(4).items(), std::vector<std::string>{"最终分：30金币"});
    results::toggleHeroBoard(*client);
    EXPECT_TRUE(client->results.hero->visible());
    // Each session row's number is padded with trailing spaces.
    EXPECT_EQ(heroList("Num").items(), (std::vector<std::string>{"1           ", "2           "}));
}

TEST(HandHistoryLifetime, StartUpEmptiesAnEarlierRunsFile) {
    platform::sim::SimPlatform sim;
    const std::string path = platform::joinPath(sim.process.folder, results::HandHistoryFile);
    // The history entry is written before the client exists, and building the client removes the
    // file.
    sim.ini.write(path, "juNum:1", "count( 0 )", "1");
    link::Client client(sim.platform);
    EXPECT_FALSE(sim.files.exists(path));
}

TEST_F(HandResultTest, TheLoginReplyEmptiesTheFile) {
    drawnHand(1);
    ASSERT_TRUE(sim.files.exists(historyPath()));
    WireMessage login = message(CmdLoginResult);
    // A login result with value 3 set to 1 deletes a history that a drawn hand had just created.
    setValue(login, 3, 1);
    ASSERT_FALSE(receive(login));
    EXPECT_FALSE(sim.files.exists(historyPath()));
}

TEST_F(HandResultTest, TheHandResetClearsRowsAndLeavingClearsTheBoards) {
    wonHand(1);
    // The per-hand reset zeroes the settlement rows and hand scores but leaves the boards. Leaving
    // the session then empties both boards' lists and hides the hand board.
    link::resetRoundData(*client);
    for (const auto& rows : client->results.settle) {
        EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](int r) { return r == 0; }));
    }
    EXPECT_EQ(client->results.handScore, (std::array<double, 4>{}));
    link::resetSession(*client);
    EXPECT_EQ(heroList("Num").listCount(), 0);
    EXPECT_EQ(scoreList(0).listCount(), 0);
    EXPECT_FALSE(client->results.score->visible());
}

}  // namespace
}  // namespace mj::test
