// table_status.cpp: how the table stands between hands: the next hand, players
// who quit, the banker with the reconnect key, and players out of gold.
#include "dispatch/dispatcher.h"
#include "dispatch/player_records.h"
#include "dispatch/seating.h"
#include "link/client.h"
#include "link/general.h"
#include "link/leave.h"
#include "props/props_bridge.h"
#include "shell/browsers.h"
#include "shell/exit_dialogs.h"

namespace mj::dispatch {

namespace {

constexpr char QuitStripText[] = "退出了游戏！ ";
constexpr char QuitAdviceText[] = "请退出重新开始游戏.";
constexpr char QuitNoticePrefix[] = "玩家";
constexpr char QuitNoticeSuffix[] = "退出了游戏！游戏结束！";
constexpr char WatchingEndsText[] = "有用户退出，旁观结束！";
constexpr char OutOfGoldText[] = "金币不够，退出游戏！";
constexpr char ChangeRoomText[] = "您的金币不够，请更换房间或充值后继续游戏！";
constexpr char TakeAllowanceText[] = "您的金币不够，请领取低保或充值后继续游戏！";
constexpr char ListComma[] = "，";

// The sub-code is the low byte of value[3]; any value other than 0, 1 or 2 is handled as players
// out of gold.
constexpr int SubNextHand = 0;
constexpr int SubPlayersQuit = 1;
constexpr int SubBanker = 2;
// The four seat bits 1, 2, 4 and 8 together; a status whose seat field holds all four has no seat
// missing.
constexpr int AllSeats = 15;

// View 0 is the local player, whose seat and name sit in custom[0]; views 1 to 3 are the other
// players.
std::size_t at(int view) { return static_cast<std::size_t>(view); }

ui::Control* find(link::Client& c, std::string_view name, int index = -1) { return c.mainForm.find(name, index); }
void setVisible(link::Client& c, std::string_view name, bool on, int index = -1) {
    // A control that is not found is skipped without error.
    if (ui::Control* x = find(c, name, index)) x->setVisible(on);
}

// The view sitting at a seat bit; -1 when no view holds it.
int viewOfSeat(const link::Client& c, int seatBit) {
    // Only the four views are searched, and the first view with that seat bit wins.
    for (int k = 0; k < 4; ++k) {
        if (c.table.custom[at(k)].seat == seatBit) return k;
    }
    return -1;
}

std::string nickNameAt(const link::Client& c, int seatBit) {
    const int v = viewOfSeat(c, seatBit);
    // A seat that no view holds gives an empty name, so the name list still gets its separator for
    // that seat.
    return v < 0 ? std::string() : c.dispatch.player[at(v)].nickName;
}

// Another player's seat is empty now: its labels, its record and, unless the
// strip carries the reason, the strip.
void clearView(link::Client& c, int v, bool clearStrip) {
    setVisible(c, "OK", false, v);
    if (ui::Control* tou = find(c, "Tou", v)) tou->setPicture({});
    for (const char* label : {"Nid", "Cash", "Level"}) {
        if (ui::Control* x = find(c, label, v)) x->setCaption("");
    }
    if (clearStrip) c.sysmsg[0]->clear();
    c.table.custom[at(v)].name.clear();
    PlayerInfo& p = c.dispatch.player[at(v)];
    // A default record replaces the old one, and only the login name, title, voice fields and user
    // id are carried over into it.
    PlayerInfo cleared;
    cleared.loginName = p.loginName;
    cleared.title = p.title;
    cleared.voiceCode1 = p.voiceCode1;
    cleared.voiceCode2 = p.voiceCode2;
    cleared.voiceSex = p.voiceSex;
    cleared.userId = p.userId;
    p = cleared;
}

void endWatching(link::Client& c) {
    if (!c.link.launch.isSpectator) return;
    c.p.process.messageBox(WatchingEndsText, c.mainForm.caption());
    c.p.process.endProcess(0);
}

// Centred over the main window itself (not over the table picture, where the
// toolbar puts the boards), visible and in front.
void showBoardCentred(link::Client& c, ui::Form* board) {
    if (!board) return;
    const ui::Form& m = c.mainForm;
    // This centres the board on the main window in its own units. For example, a window 15360 wide
    // at left 0 with a board 4000 wide puts the board's left edge at 5680.
    board->move((m.width() - board->width()) / 2 + m.left(), (m.height() - board->height()) / 2 + m.top());
    board->setVisible(true);
    board->bringToFront();
}

// The wealth label after the local player ran out of gold: sized by its value
// where it already stands.
void showWealthAfterOut(link::Client& c) {
    if (c.table.isWealthMultiple == 0) {
        setVisible(c, "Imgwealth", false);
        setVisible(c, "lbwealth", false);
        return;
    }
    const long value = link::lowestWealthMultiple(c.table.wealthByView);
    if (ui::Control* label = find(c, "lbwealth")) {
        label->setCaption(std::to_string(value));
        // Three-digit values take the smaller font, and a scaled-down table takes one point less.
        // For example, 250 on a small screen gets size 11.
        const bool wide = value >= 100;
        const bool small = c.link.scaleX < 1;
        label->setFontSize(wide ? (small ? 11 : 12) : (small ? 15 : 16));
    }
    setVisible(c, "Imgwealth", true);
    setVisible(c, "lbwealth", true);
}

void nextHand(link::Client& c) {
    table::TableState& t = c.table;
    SeatingState& s = c.dispatch.seating;
    const double sx = c.link.scaleX;
    const double sy = c.link.scaleY;
    // A low byte of 1 in value[2] opens the seat-change screen now and leaves the wealth label
    // alone.
    const bool openNow = (c.link.info.value[2] & 0xFF) == 1;
    // The flag is set by bankerAndKey, so this block runs at most once per banker message.
    if (t.nextHandPending) {
        t.nextHandPending = false;
        c.link.inGame = false;
        if (!c.link.launch.isSpectator) {
            // Random seating is only switched on here, never off.
            if (c.link.msg[11] == 1) s.randomSeatOn = true;
            if (ui::Control* w = find(c, "Imgwealth")) {
                // Offsets are in table pixels times the scale. At a scaleY of 0.78125, the 200
                // becomes about 156.
                c.timeImg->move(w->left(), w->top() + 200 * sy);
                c.number->move(c.timeImg->left() + 48 * sx, c.timeImg->top() + 5 * sy);
            }
            if (ui::Control* img = find(c, "ImgShuffle")) {
                img->move(136 * sx, 520 * sy);
                if (ui::Control* lbl = find(c, "LblShuffle")) lbl->move(img->left(), img->top() + 6 * sy);
                if (ui::Control* pane = find(c, "WebBrowser2"))
                    pane->move(img->left(), img->top() + img->height(), img->width(), 2 * img->height());
            }
            s.shuffleWanted = true;
            // The seats stay as they are: the server has not let them go yet.
            if (openNow) shell::openSeatChange(c);
        }
    }
    // An open seat-change screen stops the wealth label from being updated.
    if (openNow) return;
    if (t.isWealthMultiple == 0) {
        setVisible(c, "Imgwealth", false);
        setVisible(c, "lbwealth", false);
        return;
    }
    // The body's 32-bit value replaces the flag, so a body of 0 hides the label at the next hand.
    t.isWealthMultiple = int32At(c.link.msg, wire::Body);
    // The table's own multiple, not the smallest of the views.
    showWealthLabel(c, t.isWealthMultiple);
}

void playersQuit(link::Client& c) {
    // Only the four seat bits are kept, and missing seats are the bits that are clear.
    const int present = c.link.info.seat & AllSeats;
    if (present == AllSeats) return;
    c.link.readyCountdown.on = false;
    c.link.inGame = false;
    c.link.leaveAfterGame = true;
    // The highest missing seat decides whether the local seat was removed; a
    // client that holds no seat has none to lose.
    const int highestMissing = 1 << link::bitToIndex(static_cast<std::uint8_t>(AllSeats - present));
    // Only one missing seat is compared, so when two seats leave and the local seat is the other
    // one, the client goes on.
    if (c.table.custom[0].seat != 0 && highestMissing == c.table.custom[0].seat) {
        c.log("own seat removed from the table; ending");
        // The plug-in is told to exit before the socket closes and the process ends.
        if (c.props.propGameDllState > 0) props::exitGameDll(c, 0);
        c.p.socket.close();
        c.p.process.endProcess(0);
    }
    c.link.readySent = false;
    std::string names;
    SeatingState& s = c.dispatch.seating;
    // This walks the bits 1, 2, 4 and 8. Each missing seat adds its name and a comma, and the
    // player count is lowered without going below zero.
    for (int b = 1; b <= 8; b <<= 1) {
        if ((present & b) != 0) continue;
        names += nickNameAt(c, b) + ",";
        if (s.playerCount > 0) --s.playerCount;
    }
    // All three other views are cleared, whichever seats left.
    for (int v = 1; v <= 3; ++v) clearView(c, v, true);
    const auto now = c.p.clock.timeOfDay();
    for (auto* line : c.sysmsg) line->clear();
    // The time parts are not zero-padded, so five past nine and three seconds reads "9:5:3".
    c.sysmsg[0]->addItem(names + QuitStripText + std::to_string(now.hour) + ":" + std::to_string(now.minute) + ":" +
                         std::to_string(now.second));
    c.sysmsg[1]->addItem(names + QuitAdviceText);
    showBoardCentred(c, c.results.hero.get());
    shell::showOtherExit(c, QuitNoticePrefix + names + QuitNoticeSuffix);
    // The socket is closed before leaving the table, and a spectator's process ends last.
    c.p.socket.close();
    link::leaveTable(c);
    endWatching(c);
}

void bankerAndKey(link::Client& c) {
    table::TableState& t = c.table;
    // Here the seat field names the banker, and the validator checks it for this sub-code.
    const int banker = c.link.info.seat & AllSeats;
    if (ui::Control* z = find(c, "Zhuang")) z->setCaption(seatWind(banker));
    const int k = viewOfSeat(c, banker);
    // -1 marks the banker's view, and the marks on other views are left as they are.
    if (k >= 0) t.custom[at(k)].isBanker = -1;
    // A window hidden by the boss key stays hidden, and only a restored main window minimizes the
    // hall.
    if (c.mainForm.windowState() != ui::Form::WindowState::Normal && !c.shell.bossKeyOn) {
        c.mainForm.setWindowState(ui::Form::WindowState::Normal);
        c.minimizeHallWindow();
        c.mainForm.setFocus();
    }
    // The other players' names are saved before the next hand can change the views.
    for (int v = 1; v <= 3; ++v) c.dispatch.seating.otherName[at(v)] = t.custom[at(v)].name;
    // Kept as received: the reconnect request echoes these bytes unchanged.
    for (std::size_t i = 0; i < c.link.sessionKey.size(); ++i) c.link.sessionKey[i] = c.link.msg[wire::SessionKey + i];
    // Only the screen goes; whether a seat change is wanted or under way is
    // left to the next status and the profiles.
    for (const char* name : {"ImgShuffle", "LblShuffle", "WebBrowser2"}) setVisible(c, name, false);
    // The next status with sub-code 0 finds this flag and runs the between-hands layout.
    t.nextHandPending = true;
}

void outOfGold(link::Client& c) {
    table::TableState& t = c.table;
    link::LinkState& l = c.link;
    SeatingState& s = c.dispatch.seating;
    // These are the seats whose bits are clear, i.e. the players out of gold.
    const int out = AllSeats - (l.info.seat & AllSeats);
    const int ownSeat = t.custom[0].seat;
    l.inGame = false;
    closeSeatChangeScreen(c);
    setVisible(c, "WebBrowser2", false);

    std::string others;
    for (int b = 1; b <= 8; b <<= 1) {
        // The local seat is left out here and named later by its login name.
        if ((out & b) != 0 && b != ownSeat) others += nickNameAt(c, b) + ListComma;
    }
    // The trailing separator is cut by its byte length, because the literal takes more than one
    // byte.
    if (!others.empty()) others = QuitNoticePrefix + others.substr(0, others.size() - (sizeof ListComma - 1));
    std::string own;
    // A local seat of 0 never matches, so `own` stays empty and the client keeps its connection.
    if ((out & ownSeat) != 0) own = (others.empty() ? "" : ListComma) + ownLoginName(c);
    c.sysmsg[0]->clear();
    c.sysmsg[0]->addItem(others + own + OutOfGoldText);
    l.readyCountdown.on = false;
    // The board is shown only when the window is not minimized.
    if (c.mainForm.windowState() != ui::Form::WindowState::Minimized) showBoardCentred(c, c.results.score.get());

    if (!own.empty()) {
        l.leaveAfterGame = true;
        // The local seat's bit in msg[11] chooses between the two texts.
        shell::showOtherExit(c, (l.msg[11] & ownSeat) != 0 ? ChangeRoomText : TakeAllowanceText);
        if (c.props.propResultMode == 1) {
            // In result mode 1 the plug-in is not ended here; a flag asks for its exit after the
            // draw.
            c.props.exitPluginAfterDraw = -1;
        } else if (c.props.propGameDllState > 0) {
            props::exitGameDll(c, 0);
        }
        // Clearing these tasks stops the login retry and the link check; together with
        // canReconnect they keep this client from reconnecting.
        l.loginTask = link::Task{};
        l.canReconnect = false;
        l.linkCheck = link::Task{};
        c.timerBong->setEnabled(false);
        c.p.socket.close();
        // Every other view is emptied, and its plug-in user, wealth, video panel and last frame
        // are cleared with it.
        for (int v = 1; v <= 3; ++v) {
            l.readySent = false;
            if (s.playerCount > 0) --s.playerCount;
            clearView(c, v, false);
            s.otherName[at(v)].clear();
            if (c.props.propGameDllState >= 1 && c.props.propDll) c.props.propDll->clearUser(v);
            if (t.isWealthMultiple != 0) t.wealthByView[at(v)] = 0;
            // This runs for each view, after that view's wealth is zeroed, so the label shows the
            // lowest multiple that is left.
            showWealthAfterOut(c);
            closeSeatVideo(c, v, SeatPanel::Hide);
            c.video.videoThrottle[at(v)] = 0;
            c.video.lastFrame[at(v)].clear();
        }
        c.timerKeepAlive->setEnabled(false);
        link::leaveTable(c);
    }
    // These run whether or not the local player was out of gold.
    l.readyCountdown.on = false;
    l.inGame = false;
    l.readySent = false;
    endWatching(c);
}

}  // namespace

void onTableStatus(link::Client& c) {
    // Only the low byte of value[3] picks the handler.
    switch (c.link.info.value[3] & 0xFF) {
    case SubNextHand:
        return nextHand(c);
    case SubPlayersQuit:
        return playersQuit(c);
    case SubBanker:
        return bankerAndKey(c);
    default:
        return outOfGold(c);
    }
}

}  // namespace mj::dispatch
