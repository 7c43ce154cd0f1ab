// The 50 ms tick: send and receive pacing, holds, countdowns, the watchdog and
// the keep-alive.
#include "link/client_fixture.h"
#include "link/reconnect.h"

namespace mj::test {
namespace {

using platform::Millis;

// Fixture that starts the client with a four-field argument string, accepts its connection and
// runs 200 ms, four 50 ms ticks, so the login goes out. It then clears the sent log, so each test
// sees only the traffic it causes, and every dispatched command code is appended to dispatched
// through recorder.
class TickTest : public ClientFixture {
protected:
    // Command codes in the order they were dispatched; tests compare the whole vector, so both
    // order and count matter.
    std::vector<int> dispatched;
    // Holds a reference to dispatched, which must be declared above it because members are
    // initialised in declaration order.
    CommandRecorder recorder{dispatched};
    void SetUp() override {
        ClientFixture::SetUp();
        // Installed before start, so every dispatch the session makes, including any during login,
        // reaches the recorder.
        client->commandHandler = &recorder;
        ASSERT_FALSE(start("zhang$pw$127.0.0.1$9000$"));
        sim.socket.acceptConnection();
        ASSERT_FALSE(run(Millis(200)));  // the login goes out
        sim.socket.clearSent();
    }
};

// Traces the receive pacing: after one tick nothing has been dispatched, after the second tick the
// first command has been, and four more ticks (200 ms) dispatch the other four, one per tick, in
// arrival order.
TEST_F(TickTest, BurstIsDispatchedOnePerTickStartingTwoTicksAfterArrival) {
    std::vector<std::uint8_t> burst;
    std::vector<int> commands;
    // Consecutive codes from UnhandledCmd keep the five messages apart, so the order check can
    // tell them from each other.
    for (int k = 0; k < 5; ++k) {
        commands.push_back(UnhandledCmd + k);
        const auto m = message(commands.back());
        // All five are joined into one buffer, so they arrive in a single delivery rather than one
        // event each.
        burst.insert(burst.end(), m.begin(), m.end());
    }
    sim.socket.deliver(burst);
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_TRUE(dispatched.empty());
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(dispatched, (std::vector<int>{commands.front()}));
    ASSERT_FALSE(run(Millis(200)));
    EXPECT_EQ(dispatched, commands);
}

// A message cut after 100 bytes stays undispatched for six ticks. Once the rest arrives, the usual
// two ticks after arrival are enough to dispatch it whole.
TEST_F(TickTest, MessageSplitOverEventsIsDecodedWhenWhole) {
    const auto m = message(UnhandledCmd);
    // The message is longer than 100 bytes (other tests write bytes 260 and 261), so this first
    // part is incomplete.
    sim.socket.deliver(std::span(m).first(100));
    ASSERT_FALSE(run(Millis(300)));
    EXPECT_TRUE(dispatched.empty());
    sim.socket.deliver(std::span(m).subspan(100));
    ASSERT_FALSE(run(Millis(100)));
    EXPECT_EQ(dispatched, std::vector<int>{UnhandledCmd});
}

// 50 arrivals 40 ms apart span 2000 ms, forty ticks. If the decoder only ran after 100 ms without
// an arrival it would never run here, so at least 35 dispatches show that it keeps pace with the
// stream.
TEST_F(TickTest, SteadyStreamDoesNotStarveTheDecoder) {
    // A message every 40 ms for two seconds: faster than the 100 ms pause the
    // decoder waits for after an arrival.
    for (int i = 0; i < 50; ++i) {
        deliver(message(UnhandledCmd));
        ASSERT_FALSE(run(Millis(40)));
    }
    EXPECT_GE(dispatched.size(), 35u);
}

// Bytes 260 and 261 of the last dispatched message are copied into later outgoing messages. The
// reconnect reply that follows carries 0x11 in byte 260, yet the keep-alive sent afterwards still
// carries 0xAB and 0xCD from the earlier message.
TEST_F(TickTest, EchoBytesOfTheLastDispatchedMessageAreStampedExceptFromReconnectReply) {
    auto m = message(UnhandledCmd);
    m[260] = 0xAB;
    m[261] = 0xCD;
    deliver(m);
    ASSERT_FALSE(run(Millis(100)));
    auto r = message(CmdReconnectReply);
    r[260] = 0x11;
    deliver(r);
    ASSERT_FALSE(run(Millis(100)));
    CmdInfo ka;
    ka.cmd = CmdKeepAlive;
    // sendCommand only queues the message; the 50 ms run below gives the one tick that sends it.
    client->sendCommand(ka);
    ASSERT_FALSE(run(Millis(50)));
    const auto sent = sim.socket.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][260], 0xAB);
    EXPECT_EQ(sent[0][261], 0xCD);
}

// Three queued commands go out one per tick: one after the first tick, all three after three.
// After the peer closes, a fourth command is neither sent over four ticks nor dropped from the
// send ring.
TEST_F(TickTest, OneMessageSentPerTickAndKeptWhileDisconnected) {
    for (int i = 0; i < 3; ++i) {
        CmdInfo c;
        c.cmd = CmdDiscard;
        // A different value per message, so the three queued messages are not identical.
        c.value[3] = static_cast<std::int16_t>(0x4000 | (0x21 + i));
        client->sendCommand(c);
    }
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_EQ(sentCommands().size(), 1u);
    ASSERT_FALSE(run(Millis(100)));
    EXPECT_EQ(sentCommands().size(), 3u);

    // With the link gone the send task has nowhere to write, and the test checks the message stays
    // in the ring.
    sim.socket.peerClose();
    CmdInfo c;
    c.cmd = CmdDiscard;
    client->sendCommand(c);
    ASSERT_FALSE(run(Millis(200)));
    EXPECT_EQ(sentCommands().size(), 3u);
    EXPECT_TRUE(client->link.sendRing.hasMessage());
}

// With the peer closed nothing drains the ring. 130 commands leave three refused, so the ring
// takes 127 of them.
TEST_F(TickTest, FullSendRingRefusesNewMessagesAndKeepsTheWaitingOnes) {
    sim.socket.peerClose();
    for (int i = 0; i < 130; ++i) {
        CmdInfo c;
        c.cmd = CmdDiscard;
        c.value[0] = static_cast<std::int16_t>(i);
        client->sendCommand(c);
    }
    EXPECT_EQ(client->link.sendRingRefused, 3);
    // The oldest message is still first in line: byte 9 is 0, as for the first command (i = 0), so
    // the refusals fall on the newest commands rather than overwriting the waiting ones.
    auto first = client->link.sendRing.take();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[9], 0);
}

// A chat command with empty chatOut queues nothing. A 101-character line is cut to 100 characters
// in the text field, which starts at byte 16 and runs to byte 215, and the rest of the field stays
// zero.
TEST_F(TickTest, ChatIsCutToOneHundredCharactersAndEmptyChatQueuesNothing) {
    CmdInfo chat;
    chat.cmd = CmdChat;
    client->sendCommand(chat);
    EXPECT_FALSE(client->link.sendRing.hasMessage());

    // A single-byte line shows a missing cut: its 101st byte would still fit
    // the 200 bytes of text.
    struct Case {
        const char* character;
        std::size_t textBytes;  // the first 100 characters in GBK
    };
    for (const Case& k : {Case{"a", 100}, Case{"好", 200}}) {
        SCOPED_TRACE(k.character);
        std::string first100;
        for (int i = 0; i < 100; ++i) first100 += k.character;
        // The 101st character is added beyond first100; sendCommand consumes chatOut, and the
        // check below shows it left empty.
        client->link.chatOut = first100 + k.character;
        client->sendCommand(chat);
        EXPECT_TRUE(client->link.chatOut.empty());
        const auto m = *client->link.sendRing.take();
        // For "a" the text takes 100 bytes and bytes 116 to 215 must be zero; for "好" the 200
        // bytes fill the whole field.
        const std::string text(reinterpret_cast<const char*>(&m[16]), k.textBytes);
        EXPECT_EQ(sim.codec.fromGbk(text), first100);
        for (std::size_t i = 16 + k.textBytes; i < 216; ++i) ASSERT_EQ(m[i], 0) << "byte " << i;
    }
}

// With holdCigaretteMsg set, only the first of two prop messages with value 1032 is kept back (tag
// 1). The second (tag 2) and the high-valued one are sent in queue order, and the held copy stays
// in heldCigaretteMsg.
TEST_F(TickTest, HeldPropMessageIsKeptBackOnce) {
    client->link.holdCigaretteMsg = true;
    for (int i = 0; i < 2; ++i) {
        WireMessage m = message(CmdPropItem);
        // Bytes 8 and 9 carry the value high byte first: 1032 = 4 * 256 + 8.
        m[8] = 1032 / 256;
        m[9] = 1032 % 256;
        // Byte 20 tags each copy, so the test can tell which one was held and which one was sent.
        m[20] = static_cast<std::uint8_t>(i + 1);
        client->sendRawMessage(m);
    }
    WireMessage high = message(CmdPropItem);
    // 0x80 in the high byte puts the value at 32768 or above, outside both held ranges.
    high[8] = 0x80;
    client->sendRawMessage(high);
    ASSERT_FALSE(run(Millis(200)));
    const auto sent = sim.socket.sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][20], 2);
    EXPECT_EQ(sent[1][8], 0x80);
    ASSERT_TRUE(client->link.heldCigaretteMsg);
    EXPECT_EQ((*client->link.heldCigaretteMsg)[20], 1);
}

// Each hold keeps back only its own item's eight codes, the second one only
// outside a hand.
TEST_F(TickTest, HeldPropMessagesAreTheTwoItemsCodesOnly) {
    struct Case {
        unsigned value;
        bool inGame;
        bool held;
    };
    // Held values are 1032 to 1039 at any time and 3088 to 3095 only outside a hand. The
    // neighbours 1031, 1040, 3087 and 3096, the values 0 and 129, and 3088 inside a hand all go
    // out.
    const Case cases[] = {
        {1031, false, false}, {1032, false, true},  {1039, false, true}, {1040, false, false},
        {1032, true, true},   {3087, false, false}, {3088, false, true}, {3095, false, true},
        {3096, false, false}, {3088, true, false},  {0, false, false},   {129, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << (k.inGame ? " in a hand" : ""));
        sim.socket.clearSent();
        // Both holds are armed and both slots emptied for each case, so a message held in an
        // earlier case cannot hide the current result.
        client->link.holdCigaretteMsg = client->link.holdRenderCigaretteMsg = true;
        client->link.heldCigaretteMsg.reset();
        client->link.heldRenderCigaretteMsg.reset();
        client->link.inGame = k.inGame;
        WireMessage m = message(CmdPropItem);
        m[8] = static_cast<std::uint8_t>(k.value / 256);
        m[9] = static_cast<std::uint8_t>(k.value % 256);
        client->sendRawMessage(m);
        ASSERT_FALSE(run(Millis(100)));
        // A held message is exactly one that was not sent, so sending and keeping must disagree
        // for every case.
        EXPECT_EQ(sim.socket.sentMessages().empty(), k.held);
        const bool kept = client->link.heldCigaretteMsg.has_value() || client->link.heldRenderCigaretteMsg.has_value();
        EXPECT_EQ(kept, k.held);
    }
}

// A player-left message held by holdQuitMsg blocks the message behind it: neither is dispatched in
// ten ticks, but the keep-alive timer starts. Once the hold is lifted, both are dispatched within
// four ticks in arrival order.
TEST_F(TickTest, HeldQuitMessageBlocksLaterMessagesAndStartsKeepAlive) {
    client->table.custom[0].seat = 1;
    client->link.holdQuitMsg = true;
    deliver(message(CmdPlayerLeft, 4));
    deliver(message(UnhandledCmd));
    ASSERT_FALSE(run(Millis(500)));
    EXPECT_TRUE(dispatched.empty());
    EXPECT_TRUE(client->timerKeepAlive->enabled());
    client->link.holdQuitMsg = false;
    ASSERT_FALSE(run(Millis(200)));
    EXPECT_EQ(dispatched, (std::vector<int>{CmdPlayerLeft, UnhandledCmd}));
}

// 10.1 s covers two five-second periods, so exactly two keep-alives are sent. Each carries the
// expected command code in byte 3, the own seat (2) in byte 6 and zeros in bytes 8 to 15.
TEST_F(TickTest, KeepAliveEveryFiveSecondsWithOwnSeat) {
    client->table.custom[0].seat = 2;
    client->timerKeepAlive->setEnabled(true);
    ASSERT_FALSE(run(Millis(10100)));
    const auto sent = sim.socket.sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& m : sent) {
        EXPECT_EQ(m[3], 24);
        EXPECT_EQ(m[6], 2);
        for (std::size_t i = 8; i < 16; ++i) EXPECT_EQ(m[i], 0);
    }
}

// The ring indexes are set so that the delivered single byte overflows it. The delivery itself
// ends the process, after the hall has been restored once.
TEST_F(TickTest, ReceiveRingOverflowRestoresTheHallAndEnds) {
    client->link.recvRing.setIndexes(1000, 999);
    const std::uint8_t byte = 1;
    EXPECT_THROW(sim.socket.deliver(std::span(&byte, 1)), platform::ProcessEnded);
    EXPECT_EQ(sim.hall.restored.size(), 1u);
}

// After one dispatch and with inGame set, 2399 receive-task runs (two ticks each, so 100 ms per
// run) leave the session alone. The 2400th run resets it once, restores the hall and minimises the
// main form.
TEST_F(TickTest, WatchdogResetsTheSessionAfter240SecondsWithoutADispatch) {
    // A reference, so the checks below read the live reset counter.
    const int& resets = client->session.resets;
    deliver(message(UnhandledCmd));
    ASSERT_FALSE(run(Millis(100)));
    client->link.inGame = true;
    // 2400 receive-task runs without a dispatched message: two ticks a run.
    ASSERT_FALSE(run(Millis(2399 * 100)));
    EXPECT_EQ(resets, 0);
    ASSERT_FALSE(run(Millis(100)));
    EXPECT_EQ(resets, 1);
    // The disconnect notice goes on the strip before the reset, and the
    // reset's own clearing of the strip takes it off again.
    EXPECT_TRUE(client->sysmsg[0]->items().empty());
    EXPECT_EQ(sim.hall.restored.size(), 1u);
    EXPECT_EQ(client->mainForm.windowState(), ui::Form::WindowState::Minimized);
}

// A player-left message is held back while the watchdog runs out. After 2401 runs, only the
// earlier message has been dispatched and the receive ring is empty, so the held message was
// dropped along with the old session.
TEST_F(TickTest, WatchdogDropsAHeldMessageInsteadOfDispatchingItIntoTheFreshSession) {
    client->table.custom[0].seat = 1;
    deliver(message(UnhandledCmd));
    ASSERT_FALSE(run(Millis(100)));
    client->link.inGame = true;
    client->link.holdQuitMsg = true;
    deliver(message(CmdPlayerLeft, 2));
    ASSERT_FALSE(run(Millis(2401 * 100)));
    EXPECT_EQ(dispatched, std::vector<int>{UnhandledCmd});
    EXPECT_FALSE(client->link.recvRing.hasMessage());
}

// With no hall windows left, the watchdog's expiry ends the run with result 0 instead of resetting
// the session.
TEST_F(TickTest, WatchdogEndsWhenTheHallIsGone) {
    deliver(message(UnhandledCmd));
    ASSERT_FALSE(run(Millis(100)));
    client->link.inGame = true;
    sim.hall.windows.clear();
    EXPECT_EQ(run(Millis(2400 * 100 + 100)), 0);
}

// Which tick each task runs on, counted from the tick after it was armed: a
// task waits its own period, the countdowns follow the clock on every tick.
struct TickCase {
    // Name printed for the case and, without spaces, used as the test name.
    const char* task;
    // Sets up the state that starts the task; it is called once, before the first tick is counted.
    void (*arm)(link::Client&, platform::sim::SimPlatform&);
    // Moves whenever the task has run.
    long long (*runs)(const link::Client&, const platform::sim::SimPlatform&);
    // Expected tick numbers on which runs changes, counted from 1.
    std::vector<int> ticks;
};

// Lets gtest print a failing case by its task name instead of its raw bytes.
void PrintTo(const TickCase& k, std::ostream* os) { *os << k.task; }

class TaskTickTest : public TickTest, public ::testing::WithParamInterface<TickCase> {};

// Arms the task, then runs 45 ticks of 50 ms. A tick is recorded whenever the task's counter
// differs from its value one tick earlier, and the recorded ticks must equal the expected list.
TEST_P(TaskTickTest, RunsOnItsOwnTicks) {
    const TickCase& k = GetParam();
    k.arm(*client, sim);
    std::vector<int> ranOn;
    long long before = k.runs(*client, sim);
    for (int tick = 1; tick <= 45; ++tick) {
        ASSERT_FALSE(run(Millis(50)));
        const long long now = k.runs(*client, sim);
        if (now != before) ranOn.push_back(tick);
        before = now;
    }
    EXPECT_EQ(ranOn, k.ticks);
}

// Inclusive range: everyTick(1, 45) yields all 45 tick numbers.
std::vector<int> everyTick(int from, int to) {
    std::vector<int> v;
    for (int t = from; t <= to; ++t) v.push_back(t);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Tasks, TaskTickTest,
                         ::testing::Values(TickCase{"send",
                                                    [](link::Client& c, platform::sim::SimPlatform&) {
                                                        // 60 queued messages outlast the 45 ticks, so the
                                                        // send task has something to send on every tick.
                                                        for (int i = 0; i < 60; ++i) {
                                                            CmdInfo m;
                                                            m.cmd = CmdDiscard;
                                                            c.sendCommand(m);
                                                        }
                                                    },
                                                    [](const link::Client&, const platform::sim::SimPlatform& s) {
                                                        return static_cast<long long>(s.socket.sentMessages().size());
                                                    },
                                                    everyTick(1, 45)},
                                           // Three waiting messages: the first after the receive period, the
                                           // rest on the ticks after it.
                                           TickCase{"receive",
                                                    [](link::Client&, platform::sim::SimPlatform& s) {
                                                        // Three separate deliveries; readIndex moves once
                                                        // per message taken, on ticks 2, 3 and 4.
                                                        for (int k = 0; k < 3; ++k)
                                                            s.socket.deliver(message(UnhandledCmd + k));
                                                    },
                                                    [](const link::Client& c, const platform::sim::SimPlatform&) {
                                                        return static_cast<long long>(c.link.recvRing.readIndex());
                                                    },
                                                    {2, 3, 4}},
                                           TickCase{"login",
                                                    [](link::Client& c, platform::sim::SimPlatform&) {
                                                        // A login task armed with a zero count shows up as
                                                        // one sent message on tick 4 only.
                                                        c.link.loginTask = link::Task{true, 0};
                                                    },
                                                    [](const link::Client&, const platform::sim::SimPlatform& s) {
                                                        return static_cast<long long>(s.socket.sentMessages().size());
                                                    },
                                                    {4}},
                                           TickCase{"blink",
                                                    [](link::Client& c, platform::sim::SimPlatform&) {
                                                        // 100 flashes cannot run out within 45 ticks, so the
                                                        // count drops every 8 ticks, on ticks 8 to 40.
                                                        c.table.blinkCount = 100;
                                                        c.link.blinkTask = link::Task{true, 0};
                                                    },
                                                    [](const link::Client& c, const platform::sim::SimPlatform&) {
                                                        return static_cast<long long>(c.table.blinkCount);
                                                    },
                                                    {8, 16, 24, 32, 40}},
                                           // Due a quarter of a second after arming, then a second later.
                                           TickCase{"turn countdown",
                                                    [](link::Client& c, platform::sim::SimPlatform& s) {
                                                        c.link.loggedIn = true;
                                                        c.link.countdownSeconds = 10;
                                                        c.link.turnCountdown = link::Task{true, 0};
                                                        // Starting 0.77 s back, the next whole second passes
                                                        // 0.23 s after arming and is seen on tick 5 (250
                                                        // ms). Later seconds are seen on ticks 25 (1.25 s)
                                                        // and 45 (2.25 s).
                                                        c.link.turnTickStart = s.clock.secondsSinceMidnight() - 0.77;
                                                    },
                                                    [](const link::Client& c, const platform::sim::SimPlatform&) {
                                                        return static_cast<long long>(c.link.countdownSeconds);
                                                    },
                                                    {5, 25, 45}},
                                           TickCase{"ready countdown",
                                                    [](link::Client& c, platform::sim::SimPlatform& s) {
                                                        c.link.loggedIn = true;
                                                        c.link.countdownSeconds = 10;
                                                        c.link.readyCountdown = link::Task{true, 0};
                                                        // Same timing as the turn countdown: whole seconds
                                                        // fall on ticks 5, 25 and 45.
                                                        c.link.readyTickStart = s.clock.secondsSinceMidnight() - 0.77;
                                                    },
                                                    [](const link::Client& c, const platform::sim::SimPlatform&) {
                                                        return static_cast<long long>(c.link.countdownSeconds);
                                                    },
                                                    {5, 25, 45}},
                                           // A lost link is noticed by the check, which then stops.
                                           TickCase{"link check",
                                                    [](link::Client& c, platform::sim::SimPlatform& s) {
                                                        // The peer is closed at arming; the check notices it
                                                        // and turns itself off on tick 40, two seconds in.
                                                        c.link.canReconnect = true;
                                                        c.link.linkCheck = link::Task{true, 0};
                                                        s.socket.peerClose();
                                                    },
                                                    [](const link::Client& c, const platform::sim::SimPlatform&) {
                                                        return static_cast<long long>(c.link.linkCheck.on);
                                                    },
                                                    {40}},
                                           TickCase{"speech bubble",
                                                    [](link::Client& c, platform::sim::SimPlatform&) {
                                                        // The bubble task turns itself off on tick 40, two
                                                        // seconds after arming.
                                                        c.link.bubbleTask = link::Task{true, 0};
                                                    },
                                                    [](const link::Client& c, const platform::sim::SimPlatform&) {
                                                        return static_cast<long long>(c.link.bubbleTask.on);
                                                    },
                                                    {40}}),
                         [](const ::testing::TestParamInfo<TickCase>& info) {
                             // gtest test names may hold only letters, digits and underscores, so
                             // the spaces in "turn countdown" and the like are dropped.
                             std::string name;
                             for (const char* p = info.param.task; *p; ++p)
                                 if (*p != ' ') name += *p;
                             return name;
                         });

// What the time-out did shows in what it left: both the auto-play and the
// default action answer the offer with a pass; the auto-play also takes the
// offer's buttons back, the default action leaves them.
class CountdownTest : public TickTest {
protected:
    // Every test here starts logged in, with the pass button of the offer armed.
    void SetUp() override {
        TickTest::SetUp();
        client->claims.opOffered[4] = 2;  // an offer always arms the pass button
        client->link.loggedIn = true;
    }
    // Starts a turn countdown of the given seconds, timed from the clock's current second of the
    // day.
    void startTurn(int seconds) {
        client->link.countdownSeconds = seconds;
        client->link.turnCountdown.on = true;
        client->link.turnTickStart = sim.clock.secondsSinceMidnight();
    }
    // The passes sent so far; the tick sends what was queued first.
    int passes() {
        // Runs four ticks first, so that a pass queued by the time-out has been sent before the
        // count is taken.
        EXPECT_FALSE(run(Millis(200)));
        int n = 0;
        // A pass is a claim message, command code in byte 3, whose value in bytes 8 and 9 (high
        // byte first) is OpPass.
        for (const auto& m : sim.socket.sentMessages()) n += m[3] == CmdClaim && m[8] * 256 + m[9] == OpPass;
        return n;
    }
    // The auto-play clears the pass button's entry; the default action leaves it at 2.
    bool offerTakenBack() const { return client->claims.opOffered[4] == 0; }
};

// A three-second countdown shows "1" in red after 2.1 s. By 4.1 s the default action has run:
// actionState is 3, the countdown is off and back at countdownStart, and exactly one pass has been
// sent.
TEST_F(CountdownTest, TimeOutActsOnceAnOfferWasReceived) {
    client->claims.offerReceived = true;
    startTurn(3);
    ASSERT_FALSE(run(Millis(2100)));
    EXPECT_EQ(client->number->caption(), "1");
    EXPECT_EQ(client->number->foreColor(), (ui::Color{255, 0, 0}));
    ASSERT_FALSE(run(Millis(2000)));
    EXPECT_FALSE(offerTakenBack()) << "the default action, not the auto-play";
    EXPECT_EQ(client->claims.actionState, 3);
    EXPECT_FALSE(client->link.turnCountdown.on);
    EXPECT_EQ(client->link.countdownSeconds, client->link.countdownStart);
    EXPECT_EQ(passes(), 1);
}

// Without a received offer the countdown simply stops and sends nothing. With an offer but
// actionState 2, a zero-second countdown stays on and neither passes nor takes the offer back.
TEST_F(CountdownTest, WithoutOfferOrWhileActingNothingIsActed) {
    startTurn(1);
    ASSERT_FALSE(run(Millis(3000)));
    EXPECT_EQ(passes(), 0);
    EXPECT_FALSE(offerTakenBack());
    EXPECT_FALSE(client->link.turnCountdown.on);

    client->claims.offerReceived = true;
    client->claims.actionState = 2;
    startTurn(0);
    ASSERT_FALSE(run(Millis(3000)));
    EXPECT_TRUE(client->link.turnCountdown.on);
    EXPECT_EQ(passes(), 0);
    EXPECT_FALSE(offerTakenBack());
}

// With a limit of 2 and auto-play on, each zero-second turn is answered by the auto-play within
// 1.1 s. Only the second time-out turns the boss key on, minimising the window, and two passes are
// sent in all.
TEST_F(CountdownTest, SecondTimeOutPressesTheBossKeyWhenTheLimitIsTwo) {
    client->claims.offerReceived = true;
    client->link.timeoutLimit = 2;
    client->link.autoPlayOn = true;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // A new offer each turn.
        client->claims.actionState = 0;
        client->claims.offerAnswered = false;
        client->claims.opOffered[4] = 2;
        startTurn(0);
        ASSERT_FALSE(run(Millis(1100)));
        EXPECT_TRUE(offerTakenBack()) << "the auto-play";
        EXPECT_EQ(client->shell.bossKeyOn, i == 1) << "the boss key, at the second time-out only";
    }
    EXPECT_EQ(client->mainForm.windowState(), ui::Form::WindowState::Minimized);
    EXPECT_EQ(passes(), 2);
}

TEST_F(CountdownTest, CountdownAdvancesAcrossMidnight) {
    // Puts the clock 300 ms before midnight. The two-second countdown starts before midnight and
    // ends after it, when the second of the day has wrapped back to zero, and it must still time
    // out within 2.5 s.
    sim.clock.setMidnightOffset(Millis(24LL * 3600 * 1000) - sim.clock.monotonic() - Millis(300));
    client->claims.offerReceived = true;
    startTurn(2);
    ASSERT_FALSE(run(Millis(2500)));
    EXPECT_EQ(passes(), 1);
}

// The ready countdown sends the ready message at time-out even though readySent is already set.
// The message carries command code 16 in byte 3, the own seat 4 in byte 6, 0 and 1 in bytes 14 and
// 15, and the countdown turns off.
TEST_F(CountdownTest, ReadyCountdownSendsReadyEvenWhenAlreadySent) {
    client->table.custom[0].seat = 4;
    client->link.readySent = true;
    client->link.countdownSeconds = 1;
    client->link.readyCountdown.on = true;
    client->link.readyTickStart = sim.clock.secondsSinceMidnight();
    ASSERT_FALSE(run(Millis(2500)));
    const auto sent = sim.socket.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 16);
    EXPECT_EQ(sent[0][6], 4);
    EXPECT_EQ(sent[0][14], 0);
    EXPECT_EQ(sent[0][15], 1);
    EXPECT_FALSE(client->link.readyCountdown.on);
}

// The countdown's own opening gives the seats up to the server.
TEST_F(CountdownTest, ReadyCountdownOpensAPendingSeatChangeWithoutSeats) {
    // Each of the four seats gets its own bit: 1, 2, 4 and 8.
    for (int v = 0; v < 4; ++v) client->table.custom[static_cast<std::size_t>(v)].seat = static_cast<SeatBit>(1 << v);
    auto& s = client->dispatch.seating;
    // A wanted shuffle with random seating is turned into a shuffle in progress when the countdown
    // fires, and every seat entry is cleared to 0.
    s.shuffleWanted = s.randomSeatOn = true;
    client->link.countdownSeconds = 1;
    client->link.readyCountdown.on = true;
    client->link.readyTickStart = sim.clock.secondsSinceMidnight();
    ASSERT_FALSE(run(Millis(2500)));
    EXPECT_TRUE(s.shuffling);
    EXPECT_FALSE(s.shuffleWanted);
    for (const auto& seat : client->table.custom) EXPECT_EQ(seat.seat, 0);
    // The seats are cleared after the ready message takes its seat, so byte 6 still holds 1.
    EXPECT_EQ(sim.socket.sentMessages().at(0)[6], 1) << "the ready message still carries the seat";
}

// An exception thrown from the dispatch handler makes run end with result 1. It logs the message
// with its "fatal: dispatch:" prefix and restores the hall once.
TEST_F(TickTest, ExceptionInATaskTakesTheFatalPath) {
    struct Failing : dispatch::CommandHandler {
        void handle(link::Client&) override { throw std::runtime_error("boom"); }
    } failing;
    client->commandHandler = &failing;
    deliver(message(UnhandledCmd));
    EXPECT_EQ(run(Millis(200)), 1);
    EXPECT_TRUE(sim.process.logged("fatal: dispatch: boom"));
    EXPECT_EQ(sim.hall.restored.size(), 1u);
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

// A seat name and a chat line are decoded from their GBK text at byte 16 before both commands
// reach the handler. The name sent with argument 4 lands in seatName[2], and the chat line is
// appended to talkText1 with chatBlink set to 8.
TEST_F(TickTest, DecoderTakesSeatNamesAndChatLinesBeforeDispatch) {
    client->table.custom[0].seat = 1;
    WireMessage name = message(CmdSeatName, 4);
    // The name is turned into GBK bytes the way the server would send it, so the decoder's
    // conversion back is what the test checks.
    const std::string li = sim.codec.toGbk("李四");
    std::copy(li.begin(), li.end(), name.begin() + 16);
    deliver(name);
    WireMessage chat = message(CmdChat, 2);
    const std::string text = sim.codec.toGbk("大家好");
    std::copy(text.begin(), text.end(), chat.begin() + 16);
    deliver(chat);
    ASSERT_FALSE(run(Millis(200)));
    EXPECT_EQ(dispatched, (std::vector<int>{CmdSeatName, CmdChat}));
    EXPECT_EQ(client->link.receivedText.seatName[2], "李四");
    ASSERT_FALSE(client->talkText1->items().empty());
    EXPECT_NE(client->talkText1->items().back().find("大家好"), std::string::npos);
    EXPECT_EQ(client->link.receivedText.chatBlink, 8);
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

// With reconnection allowed and this longer argument string, a closed peer starts a reconnect
// within 2.5 s, past the link check's two seconds. The client is no longer logged in, and the run
// keeps going.
TEST_F(ClientFixture, LostLinkWithoutAKnownHallStartsTheReconnectInsteadOfEnding) {
    ASSERT_FALSE(start("a$b$h$1$r$0$$0$$$1$$w$0$0$"));
    sim.socket.acceptConnection();
    ASSERT_FALSE(run(platform::Millis(300)));
    client->link.canReconnect = true;
    // Checked beforehand, so a reconnect seen later can only have been started by the closed link.
    ASSERT_FALSE(link::reconnecting(*client));
    sim.socket.peerClose();
    ASSERT_FALSE(run(platform::Millis(2500)));
    EXPECT_TRUE(link::reconnecting(*client));
    EXPECT_FALSE(client->link.loggedIn);
}

// With the hall's windows gone, the same lost link ends the run with result 0.
TEST_F(ClientFixture, LostLinkWithTheHallGoneEnds) {
    ASSERT_FALSE(start("a$b$h$1$"));
    sim.socket.acceptConnection();
    ASSERT_FALSE(run(platform::Millis(300)));
    sim.hall.windows.clear();
    sim.socket.peerClose();
    EXPECT_EQ(run(platform::Millis(2500)), 0);
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

// With ownVideoTicks at 0, the camera control stays hidden for three ticks and is shown on the
// fourth, which clears ownVideoWait. Hidden again afterwards, it stays hidden for ten more ticks.
TEST_F(TickTest, OwnVideoIsShownFourTicksAfterTheCameraStarted) {
    ui::Control* camera = client->mainForm.find("vcap1");
    ASSERT_NE(camera, nullptr);
    camera->setVisible(false);
    client->video.ownVideoOn = true;
    client->video.ownVideoWait = true;
    client->video.ownVideoTicks = 0;
    ASSERT_FALSE(run(Millis(150)));
    EXPECT_FALSE(camera->visible());
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_TRUE(camera->visible());
    EXPECT_FALSE(client->video.ownVideoWait);
    // Shown once: hidden again, the picture stays hidden.
    camera->setVisible(false);
    ASSERT_FALSE(run(Millis(500)));
    EXPECT_FALSE(camera->visible());
}

// With the plug-in not loaded, a pending score is shown and cleared on the same tick that brings
// ownVideoTicks from 3 to 4, and the own video is still shown on that tick.
TEST_F(TickTest, AResultShownWithoutThePlugInDoesNotEndTheTickBeforeTheOwnVideo) {
    // The hand-off shows the result and the tick goes on to its last task: the
    // own video due on this tick is not put off to the next.
    ui::Control* camera = client->mainForm.find("vcap1");
    ASSERT_NE(camera, nullptr);
    camera->setVisible(false);
    ASSERT_FALSE(client->props.loaded());
    client->props.scorePending = true;
    client->video.ownVideoOn = true;
    client->video.ownVideoWait = true;
    client->video.ownVideoTicks = 3;
    ASSERT_FALSE(run(Millis(50)));
    EXPECT_FALSE(client->props.scorePending);
    EXPECT_FALSE(client->video.ownVideoWait);
    EXPECT_TRUE(camera->visible());
}

}  // namespace
}  // namespace mj::test

namespace mj::test {
namespace {

// Starts the client without accepting a connection; only the blink task's effect on the tile
// controls matters here.
class BlinkTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        ASSERT_FALSE(start("zhang$pw$127.0.0.1$9000$"));
    }
    // Returns the i-th "MJ_Image" control of pic1.
    ui::Control& tile(int i) { return *client->pic1->find("MJ_Image", i); }
};

// 400 ms is eight ticks, one blink period. Tile 10 is hidden, shown, then hidden again. Moving to
// tile 20 with no flashes left brings tile 10 back and leaves 20 visible. With flashes left, the
// previous tile is brought back while 20 goes dark, and after two more periods 20 is shown for
// good.
TEST_F(BlinkTest, ATileFlashesAndOneWhoseFlashingIsCutShortIsNotLeftDark) {
    auto& t = client->table;
    tile(10).setVisible(true);
    tile(20).setVisible(true);
    t.curTileImg = 10;
    t.prevBlinkImg = -1;
    t.blinkCount = 5;
    client->link.blinkTask = link::Task{true, 0};
    ASSERT_FALSE(run(Millis(400)));
    EXPECT_FALSE(tile(10).visible()) << "the first flash hides it";
    ASSERT_FALSE(run(Millis(400)));
    EXPECT_TRUE(tile(10).visible());
    ASSERT_FALSE(run(Millis(400)));
    ASSERT_FALSE(tile(10).visible());
    // The next tile takes over while the first is dark, and does not flash.
    t.curTileImg = 20;
    t.blinkCount = 0;
    ASSERT_FALSE(run(Millis(400)));
    EXPECT_TRUE(tile(10).visible()) << "not left in its dark phase";
    EXPECT_TRUE(tile(20).visible());
    // With flashes left, the tile before is brought back as well.
    t.curTileImg = 10;
    t.blinkCount = 2;
    ASSERT_FALSE(run(Millis(400)));
    EXPECT_FALSE(tile(10).visible());
    t.curTileImg = 20;
    ASSERT_FALSE(run(Millis(400)));
    EXPECT_TRUE(tile(10).visible());
    EXPECT_FALSE(tile(20).visible());
    ASSERT_FALSE(run(Millis(800)));
    EXPECT_TRUE(tile(20).visible()) << "shown for good once the flashes are spent";
}

}  // namespace
}  // namespace mj::test
