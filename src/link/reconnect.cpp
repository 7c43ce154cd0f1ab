// reconnect.cpp: the hidden reconnect controller and its attempts.
#include "link/reconnect.h"

#include "link/client.h"
#include "link/proxy.h"

namespace mj::link {

namespace {

constexpr platform::Millis CountdownInterval{1000};
constexpr platform::Millis AttemptInterval{3000};

// The bytes of a message cut off by the loss would run into the new stream
// and misframe every later message.
void dropPartialMessage(ByteRing& ring) {
    // Rounds the waiting bytes down to whole messages: two whole messages plus 37 bytes of a third
    // keep the two, and moving the write index back drops the 37.
    const std::size_t whole = ring.waiting() / WireMessageSize * WireMessageSize;
    ring.setIndexes(ring.readIndex(), ring.readIndex() + whole);
}

void countdownTick(ReconnectState& r) {
    // startReconnect sets the count to 1, so the first tick takes it to 0, turns the countdown off
    // and hands over to the attempts one second after the loss.
    if (--r.countdown >= 1) return;
    r.countdownTimer->setEnabled(false);
    r.countdown = 1;
    r.attemptTimer->setEnabled(true);
}

void attemptTick(Client& c) {
    ReconnectState& r = c.reconnect;
    // An earlier attempt got through: the attempts stop, and awaitingReply keeps the try count for
    // startReconnect should the server drop the link again.
    if (c.p.socket.state() == platform::SocketState::Connected) {
        r.attemptTimer->setEnabled(false);
        r.awaitingReply = true;
        return;
    }
    // With tries going from 0 to 21 this makes 21 attempts; the tick after the last one falls
    // through and gives up.
    if (r.tries < ReconnectAttempts) {
        ++r.tries;
        c.log("reconnect attempt " + std::to_string(r.tries));
        reconnectServer(c);
        return;
    }
    r.attemptTimer->setEnabled(false);
    c.p.process.messageBox(ReconnectFailedText, c.mainForm.caption());
    c.restoreHallWindow();
    c.log("reconnect given up");
    c.p.process.endProcess(0);
}

}  // namespace

WireMessage reconnectMessage(const WireMessage& login, const std::array<std::uint8_t, 2>& echo,
                             const std::array<std::uint8_t, 4>& sessionKey) {
    // A copy, so loginMsg stays as built for a fresh login.
    WireMessage m = login;
    m[wire::Cmd] = CmdReconnect;
    m[wire::Echo] = echo[0];
    m[wire::Echo + 1] = echo[1];
    for (std::size_t i = 0; i < sessionKey.size(); ++i) m[wire::SessionKey + i] = sessionKey[i];
    return m;
}

void reconnectServer(Client& c) {
    LinkState& l = c.link;
    for (auto* line : c.sysmsg) line->clear();
    c.sysmsg[0]->addItem(ReconnectingStripText);
    l.reconnectMsg = reconnectMessage(l.loginMsg, l.echoByte, l.sessionKey);
    l.reconnected = false;
    l.proxyHandshakeDone = true;
    c.p.socket.close();
    // Done between the close and the new connection, so no byte of the new stream can land behind
    // the cut-off message.
    dropPartialMessage(l.recvRing);
    switch (l.launch.connectMode) {
    case 0:
        c.p.socket.connect(l.launch.serverHost, static_cast<std::uint16_t>(l.launch.serverPort));
        // The login task, started with its count at 0, sends reconnectMsg once the socket stands.
        l.loginTask = Task{true, 0};
        break;
    case 5:
        l.loginTask = Task{};
        connectViaProxy(c, ProxyCaller::Reconnect);
        break;
    default:
        break;
    }
}

bool reconnecting(const Client& c) {
    return c.reconnect.countdownTimer->enabled() || c.reconnect.attemptTimer->enabled();
}

void startReconnect(Client& c) {
    ReconnectState& r = c.reconnect;
    // Already counting down or attempting: the same attempts go on.
    if (reconnecting(c)) return;
    // The count starts over only after a loss in which no attempt got a connection, or once the
    // server has accepted a reconnect.
    if (!r.awaitingReply || c.link.reconnected) r.tries = 0;
    r.awaitingReply = false;
    r.countdown = 1;
    // The attempts wait for the countdown to reach them.
    r.attemptTimer->setEnabled(false);
    r.countdownTimer->setEnabled(true);
}

void stopReconnect(Client& c) {
    ReconnectState& r = c.reconnect;
    r.countdownTimer->setEnabled(false);
    r.attemptTimer->setEnabled(false);
    r.countdown = 1;
    r.tries = 0;
    r.awaitingReply = false;
}

void installReconnect(Client& c) {
    // Neither the countdown nor the attempts trap errors of their own.
    c.reconnect.countdownTimer = c.p.clock.createTimer(
        CountdownInterval, [&c] { c.trapped("reconnect countdown", [&c] { countdownTick(c.reconnect); }); });
    c.reconnect.attemptTimer =
        c.p.clock.createTimer(AttemptInterval, [&c] { c.trapped("reconnect", [&c] { attemptTick(c); }); });
}

}  // namespace mj::link
