// scheduler.cpp: the 50 ms tick and its tasks, the chat and keep-alive timers.
#include <algorithm>
#include <cmath>

#include "claims/turn_play.h"
#include "link/client.h"
#include "link/general.h"
#include "link/reconnect.h"
#include "link/subsystems.h"
#include "props/box_phase.h"
#include "props/prop_requests.h"
#include "props/props_bridge.h"
#include "results/results_install.h"
#include "shell/browsers.h"
#include "shell/keys.h"
#include "shell/toolbar.h"
#include "table/hand_reset.h"
#include "video/video_display.h"

namespace mj::link {

namespace {
constexpr char DisconnectedText[] = "已经与服务器断开连接，请重新入座！";
constexpr int WatchdogRuns = 2400;
constexpr ui::Color Green{0, 255, 0};
constexpr ui::Color Red{255, 0, 0};
constexpr int MaxPropRequestsPerTick = 64;
// The largest whole amount a gold figure (a double) holds to the unit.
constexpr long long MaxRewardWhole = 1LL << 53;
constexpr auto MaxReward = static_cast<double>(MaxRewardWhole);

// A run of the plug-in's prop-item codes: one item in its eight variants.
struct ItemCodes {
    unsigned first;
    unsigned last;
    [[nodiscard]] constexpr bool contains(unsigned v) const { return v >= first && v <= last; }
};
// The two items whose first message after a hand's result the send task keeps
// back: it goes out when the next hand starts, to that hand's table.
constexpr ItemCodes CigaretteItems{1032, 1039};
constexpr ItemCodes RenderCigaretteItems{3088, 3095};
}  // namespace

void Client::timerBongTick() {
    // The tick never runs nested: it is off while it works, whatever the tasks
    // pump, and switches itself on again at the end.
    if (tickRunning_) return;
    tickRunning_ = true;
    timerBong->setEnabled(false);
    struct Rearm {
        Client& c;
        ~Rearm() {
            c.tickRunning_ = false;
            c.timerBong->setEnabled(true);
        }
    } rearm{*this};

    // A plug-in member that failed since the last tick: the plug-in goes now,
    // between calls, before any task looks at it.
    retireFaultyPlugin();

    // The tick's tasks in the order they run, each with its period in ticks.
    // A task runs when it is on and its count has reached the period, and its
    // count restarts from there (a task may set its own count as it runs).
    // The countdowns run on every tick: they keep to the clock, not the count.
    struct TickTask {
        Task LinkState::*task;
        int period;
        bool everyTick;
        void (*run)(Client&);
    };
    static constexpr TickTask Tasks[] = {
        {&LinkState::sendTask, 1, false, [](Client& c) { c.sendTask(); }},
        {&LinkState::recvTask, 2, false, [](Client& c) { c.receiveTask(); }},
        {&LinkState::loginTask, 4, false, [](Client& c) { c.loginTask(); }},
        {&LinkState::blinkTask, 8, false, [](Client& c) { c.blinkTask(); }},
        {&LinkState::turnCountdown, 20, true, [](Client& c) { c.turnCountdownTask(); }},
        {&LinkState::readyCountdown, 20, true, [](Client& c) { c.readyCountdownTask(); }},
        {&LinkState::linkCheck, 40, false, [](Client& c) { c.linkCheckTask(); }},
        {&LinkState::bubbleTask, 40, false,
         [](Client& c) {
             if (auto* words = c.pic1->find("Words")) words->setVisible(false);
             // Only the bubble the claim display last showed.
             if (auto* s = c.pic1->find("Speak", c.claims.speakIndex)) s->setVisible(false);
             c.link.bubbleTask = Task{};
         }},
    };
    // Every count moves on before any task runs: a task that restarts another
    // (the login starting the link check) leaves it at 0 for this tick.
    for (const TickTask& t : Tasks) ++(link.*t.task).ticks;
    for (const TickTask& t : Tasks) {
        Task& task = link.*t.task;
        if (t.everyTick || (task.ticks >= t.period && task.on)) t.run(*this);
        if (task.ticks >= t.period) task.ticks = 0;
    }

    const bool propsDone = !props.propInitOk || propsTasks();
    retireFaultyPlugin();
    if (!propsDone) return;
    // The result handed to the plug-in is shown once it is ready, or by the
    // client when the plug-in is gone, whether or not it was initialised.
    settlementHandOff();
    if (props.boxPromptOn) props::boxCountdownTick(*this);

    if (video.ownVideoWait) {
        ++video.ownVideoTicks;
        if (video.ownVideoTicks >= 4) {
            video.ownVideoWait = false;
            video.ownVideoTicks = 0;
            video::showOwnVideo(*this, video.ownVideoOn, false);
        }
    }
}

void Client::sendTask() {
    if (!link.sendRing.hasMessage() || p.socket.state() != platform::SocketState::Connected) {
        link.sendTask = Task{};
        return;
    }
    WireMessage m = *link.sendRing.take();
    const unsigned v = value0Unsigned(m);
    if (m[wire::Cmd] == CmdPropItem && link.holdCigaretteMsg && CigaretteItems.contains(v)) {
        link.holdCigaretteMsg = false;
        link.heldCigaretteMsg = m;
    } else if (m[wire::Cmd] == CmdPropItem && !link.inGame && link.holdRenderCigaretteMsg &&
               RenderCigaretteItems.contains(v)) {
        link.holdRenderCigaretteMsg = false;
        link.heldRenderCigaretteMsg = m;
    } else {
        p.socket.send(m);
    }
    link.sendTask.ticks = 0;
}

void Client::receiveTask() {
    if (link.inGame) {
        ++link.recvWatchdog;
        if (link.recvWatchdog >= WatchdogRuns) {
            link.recvWatchdog = 0;
            (void)hallOrEnd();
            setMessageStrip(DisconnectedText);
            // The link is gone and the hand with it: no settlement for it.
            props.boxPhaseOn = false;
            props::exitGameDll(*this, 0);
            mainForm.setWindowState(ui::Form::WindowState::Minimized);
            restoreHallWindow();
            link.readySent = false;
            resetSession(*this);
            resetRoundData(*this);
            resetTableForHand(*this);
            // The session is gone: what still waits belongs to it and must not
            // be dispatched into the fresh state.
            link.recvRing.reset();
            link.recvTask.ticks = 0;
            return;
        }
    }
    if (link.recvRing.hasMessage()) {
        const std::size_t before = link.recvRing.readIndex();
        decodeMessage();
        if (link.holdQuitMsg && link.info.cmd == CmdPlayerLeft) {
            link.recvRing.rewindTo(before);
            if ((link.info.seat & 15) != table.custom[0].seat && !timerKeepAlive->enabled()) {
                timerKeepAlive->setEnabled(true);
            }
        } else {
            if (link.inGame) link.recvWatchdog = 0;
            if (link.info.cmd != CmdReconnectReply) {
                link.echoByte[0] = link.msg[wire::Echo];
                link.echoByte[1] = link.msg[wire::Echo + 1];
            }
            trapped("dispatch", [this] { commandHandler->handle(*this); });
        }
    }
    link.recvTask.ticks = link.recvRing.hasMessage() ? 1 : 0;
}

void Client::loginTask() {
    postToHall(HallConnectPending);
    if (p.socket.state() == platform::SocketState::Connected) {
        link.loginSent = true;
        p.socket.send(link.reconnectMsg ? *link.reconnectMsg : link.loginMsg);
        log("login sent");
        link.linkCheck = Task{true, 0};
        link.loginTask = Task{};
        if (props.loaded()) props.propDll->recState(3, true, 0);
    }
}

void Client::blinkTask() {
    auto tile = [this](int i) -> ui::Control* { return i < 0 ? nullptr : pic1->find("MJ_Image", i); };
    if (table.blinkCount > 0) {
        --table.blinkCount;
        if (auto* c = tile(table.curTileImg)) c->setVisible(!c->visible());
        if (table.prevBlinkImg > -1 && table.prevBlinkImg != table.curTileImg) {
            if (auto* c = tile(table.prevBlinkImg)) c->setVisible(true);
        }
        table.prevBlinkImg = table.curTileImg;
    } else {
        // A tile whose blinking was cut short by the next one (an own
        // discard soon after a draw) may have been left in its dark phase.
        if (table.prevBlinkImg > -1 && table.prevBlinkImg != table.curTileImg) {
            if (auto* c = tile(table.prevBlinkImg)) c->setVisible(true);
            table.prevBlinkImg = -1;
        }
        if (auto* c = tile(table.curTileImg)) c->setVisible(true);
    }
    // The count before this flash: the last flash (1) differs from none (0).
    int& chatBlink = link.receivedText.chatBlink;
    const int before = chatBlink;
    if (chatBlink > 0) --chatBlink;
    shell::chatButtonBlink(*this, before);
    link.blinkTask.ticks = 0;
}

void Client::showCountdownNumber() {
    number->setCaption(std::to_string(link.countdownSeconds));
    number->setForeColor(link.countdownSeconds > 5 ? Green : Red);
}

void Client::turnCountdownTask() {
    if (!(link.loggedIn && link.turnCountdown.on)) return;
    const double now = p.clock.secondsSinceMidnight();
    const double since = now - link.turnTickStart;
    if (!(since >= 1 || since < 0)) return;
    link.turnTickStart = now;
    if (link.countdownSeconds > 0) {
        --link.countdownSeconds;
        showCountdownNumber();
        if (link.countdownSeconds <= 5 && link.sound.soundOn) {
            playWave(link.sound, p.sound, link.sound.soundFile[SoundPrompt], false);
            setWaveVolume(link.sound, p.sound, FullVolume);
        }
    } else if (claims.offerReceived) {
        if (claims.actionState >= 2) return;
        claims.actionState = 3;
        if (!shell.bossKeyOn) {
            ++link.timeoutCount;
            if (link.timeoutLimit > 0 && link.timeoutCount >= link.timeoutLimit) {
                if (props.loaded()) props.propDll->setKeyDown(112);
                int key = 112;
                shell::pic1KeyDownIgnoringErrors(*this, key, 0);
            }
        }
        claims.zhahuShown = false;
        timeImg->setVisible(false);
        number->setVisible(false);
        link.countdownSeconds = link.countdownStart;
        link.turnCountdown.on = false;
        if (link.autoPlayOn) {
            claims::autoPlay(*this);
        } else {
            claims::timeoutDefaultAction(*this);
        }
    } else {
        timeImg->setVisible(false);
        number->setVisible(false);
        link.countdownSeconds = link.countdownStart;
        link.turnCountdown.on = false;
    }
    link.turnCountdown.ticks = 0;
}

void Client::sendReady() {
    CmdInfo ready;
    ready.cmd = CmdReady;
    ready.seat = table.custom[0].seat;
    ready.value = {0, 0, 0, 1};
    sendCommand(ready);
}

void Client::readyCountdownTask() {
    if (!(link.loggedIn && link.readyCountdown.on)) return;
    const double now = p.clock.secondsSinceMidnight();
    const double since = now - link.readyTickStart;
    if (!(since >= 1.0 || since < 0.0)) return;
    link.readyTickStart = now;
    if (link.countdownSeconds > 0) {
        --link.countdownSeconds;
        showCountdownNumber();
    } else {
        number->setVisible(false);
        timeImg->setVisible(false);
        if (!link.readySent) {
            if (auto* start = mainForm.find("AnNiu", 2))
                (void)loadPictureFromResource(pictureLoader, link.pictures.anNiuPic[6], "GIF", *start);
            table.anNiuState[2] = true;
            table::resetHandDisplay(*this);
            resetTableForHand(*this);
            resetRoundData(*this);
            link.readySent = true;
        }
        sendReady();
        link.readyCountdown.on = false;
        auto& seating = dispatch.seating;
        if (seating.shuffleWanted && seating.randomSeatOn) {
            // The server assigns the new seats.
            for (auto& seat : table.custom) seat.seat = 0;
            shell::openSeatChange(*this);
            seating.shuffleWanted = false;
        }
    }
    link.readyCountdown.ticks = 0;
}

void Client::linkCheckTask() {
    if (p.socket.state() != platform::SocketState::Connected) {
        if (props.loaded()) props.propDll->recState(3, false, 0);
        (void)hallOrEnd();
        if (link.canReconnect) {
            link.loggedIn = false;
            link.linkCheck = Task{};
            startReconnect(*this);
        }
    }
    link.linkCheck.ticks = 0;
}

void Client::retireFaultyPlugin() {
    if (!props.pluginFaulted || props.propGameDllState == -1) return;
    // The plug-in is no more called (its guard sees to that); what it showed
    // goes, and a treasure-box phase it held up ends in the settlement.
    if (props.propGameDllState >= 1) props::exitGameDll(*this, 0);
    props.propGameDllState = -1;
    props.propInitOk = false;
}

bool Client::propsTasks() {
    if (!props.loaded()) return true;
    const int waiting = props.propDll->checkSendBuff();
    // A plug-in that claims more than it can have waiting must not hold the
    // window thread; the rest waits for the next tick.
    const int n = std::min(waiting, MaxPropRequestsPerTick);
    for (int k = 1; k <= n; ++k) {
        if (!props.loaded()) return false;
        auto& r = props.request;
        r.kind = -1;
        props.propDll->getSendBuff(r.picture, r.text, r.packet, r.kind, r.rect, r.style);
        if (r.kind == 2) {
            if (r.packet.size() != WireMessageSize) {
                ++props.badRequests;
                log("props request: a packet of " + std::to_string(r.packet.size()) + " bytes dropped");
                continue;
            }
            WireMessage m{};
            std::copy(r.packet.begin(), r.packet.end(), m.begin());
            sendRawMessage(m);
        } else {
            props::carryOutRequest(*this, r);
        }
    }
    return true;
}

void Client::settlementHandOff() {
    if (!props.scorePending) return;
    if (!props.loaded()) {
        props.scorePending = false;
        results::runHandResult(*this);
        return;
    }
    if (!props.scoreInfoReady) {
        props.scorePending = false;
        results::runHandResult(*this);
        if (props.loaded()) props.propDll->initShowNext(false);
        return;
    }
    platform::PropItemTexts itemText = results.box.itemText;
    platform::PropRewards reward = results.box.reward;
    platform::PropBoxInfo boxInfo = props.boxInfo;
    if (props.propDll->getScoreInfo(itemText, reward, boxInfo) != 1) return;
    for (std::size_t v = 0; v < reward.size(); ++v) {
        double& r = reward[v];
        const std::string whose = "props hand-end data: view " + std::to_string(v) + "'s reward ";
        if (!std::isfinite(r)) {
            log(whose + "is not a number; taken as 0");
            r = 0;
        } else if (std::fabs(r) > MaxReward) {
            // A loss is a reward like any other: only its size is bounded.
            r = std::copysign(MaxReward, r);
            log(whose + "is beyond what a gold figure holds; cut to " +
                std::to_string(r < 0 ? -MaxRewardWhole : MaxRewardWhole));
        }
    }
    results.box.itemText = std::move(itemText);
    results.box.reward = reward;
    props.boxInfo = std::move(boxInfo);
    props.scoreInfoReady = false;
    props.scorePending = false;
    props.boxChosen = false;
    if (props.propGameDllState == 2) {
        props::startBaoXiang(*this);
    } else {
        results::runHandResult(*this);
        if (props.loaded()) props.propDll->initShowNext(false);
    }
}

void Client::timerChatTick() {
    timerChat->setEnabled(false);
    shell.chatAllowed = true;
}

void Client::timerKeepAliveTick() {
    CmdInfo keepAlive;
    keepAlive.cmd = CmdKeepAlive;
    keepAlive.seat = table.custom[0].seat;
    sendCommand(keepAlive);
}

}  // namespace mj::link
