// connection_replies.cpp: the server's answers about the connection itself:
// the login reply, the reconnect reply and the kick.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/commands.h"
#include "dispatch/dispatcher.h"
#include "link/client.h"
#include "link/general.h"
#include "link/hall_window.h"
#include "link/leave.h"
#include "props/props_bridge.h"
#include "results/results_install.h"
#include "shell/exit_dialogs.h"

namespace mj::dispatch {

namespace {

constexpr char LoginOkText[] = "连接服务器成功！";
constexpr char WelcomeText[] = "欢迎进入岚溪飞星局麻将 ";
constexpr char StartFailedText[] = "启动游戏失败，请重新在大厅就座后进入游戏！";
constexpr char LoginRefusedText[] = "验证错误，请重新登陆游戏！";
constexpr char ReconnectingText[] = "正在重连服务器，请等待...！";
constexpr char ReconnectRefusedText[] = "重连服务器失败，退出后请重新入座！";
constexpr std::size_t AdvertFirst = 16;
constexpr std::size_t AdvertEnd = 116;  // one past the last address byte
constexpr std::size_t KickTextFirst = 16;
constexpr std::size_t KickTextEnd = 216;
constexpr double KickPauseSeconds = 2.0;

void showOnStrip(link::Client& c, std::string_view first, std::string_view second = {}) {
    for (auto* l : c.sysmsg) l->clear();
    c.sysmsg[0]->addItem(std::string(first));
    if (!second.empty()) c.sysmsg[1]->addItem(std::string(second));
}

bool isAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool isAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

// The scheme an address starts with (the name before its first colon), or
// nothing when it has none.
std::optional<std::string_view> schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url[0])) return std::nullopt;
    for (char ch : url.substr(0, colon)) {
        if (!isAsciiLetter(ch) && !isAsciiDigit(ch) && ch != '+' && ch != '-' && ch != '.') return std::nullopt;
    }
    return url.substr(0, colon);
}

// A port number up to the end of the host part.
bool startsWithPort(std::string_view rest) {
    const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    if (end == 0 || end > 5) return false;
    int port = 0;
    for (char ch : rest.substr(0, end)) {
        if (!isAsciiDigit(ch)) return false;
        port = port * 10 + (ch - '0');
    }
    return port >= 1 && port <= 65535;
}

// The banner address as the browser is asked for it. Only a web page is
// opened: an address may come as typed in an address bar, without a scheme
// ("www.site.cn/ad", "//host/ad", "host:8080/ad"), and is then a web page;
// a script, a file, a drive path or any other kind of address is refused, so
// whatever is opened starts with http:// or https:// and names a host.
std::optional<std::string> bannerAddress(std::string_view url) {
    const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    while (!url.empty() && blank(url.front())) url.remove_prefix(1);
    while (!url.empty() && blank(url.back())) url.remove_suffix(1);
    for (char ch : url) {
        if (blank(ch) || static_cast<unsigned char>(ch) > '~') return std::nullopt;
    }
    std::string address;
    std::string_view host;
    if (const auto scheme = schemeOf(url)) {
        const std::string_view rest = url.substr(scheme->size() + 1);
        const std::string name = lowerAscii(*scheme);
        if (name == "http" || name == "https") {
            if (rest.substr(0, 2) != "//") return std::nullopt;
            address = url;
            host = rest.substr(2);
        } else if (scheme->size() > 1 && startsWithPort(rest)) {
            // A host and its port; a single letter before the colon is a drive.
            address = "http://" + std::string(url);
            host = url;
        } else {
            return std::nullopt;
        }
    } else if (url.substr(0, 2) == "//") {
        address = "http:" + std::string(url);
        host = url.substr(2);
    } else {
        address = "http://" + std::string(url);
        host = url;
    }
    // A host name, an IPv4 address or a bracketed IPv6 one; not a path.
    if (host.empty() || !(isAsciiLetter(host[0]) || isAsciiDigit(host[0]) || host[0] == '[')) return std::nullopt;
    return address;
}

void showBanner(link::Client& c, const std::string& url) {
    auto& d = c.dispatch;
    if (!d.banner) d.banner = c.p.components.createBrowser();
    auto* web = c.mainForm.find("WebBrowser1");
    if (d.banner) {
        d.banner->setPane(web);
        d.banner->navigate(url);
    }
    if (web) {
        web->bringToFront();
        web->setVisible(true);
    }
}

// A refusal ends the client the way the fatal trap does, after its text.
[[noreturn]] void endAfterRefusal(link::Client& c, std::string_view why) {
    c.log(std::string(why));
    c.restoreHallWindow();
    c.p.process.endProcess(1);
    std::abort();  // endProcess does not return
}

// GBK text up to the first zero byte, within [first, end): a lead byte at the
// last place of the field has no partner inside it and ends the text.
std::string fieldText(const link::Client& c, std::size_t first, std::size_t end) {
    const auto& m = c.link.msg;
    std::string gbk;
    for (std::size_t i = first; i < end && m[i] != 0;) {
        if (m[i] < 0x80) {
            gbk += static_cast<char>(m[i]);
            ++i;
            continue;
        }
        if (i + 1 >= end || m[i + 1] == 0) break;
        gbk += static_cast<char>(m[i]);
        gbk += static_cast<char>(m[i + 1]);
        i += 2;
    }
    return c.p.codec.fromGbk(gbk);
}

}  // namespace

void onLoginResult(link::Client& c) {
    auto& l = c.link;
    auto& d = c.dispatch;
    // Every reply, also a refusal, starts the login's counters afresh.
    l.holdCigaretteMsg = false;
    l.holdRenderCigaretteMsg = false;
    d.propReinitPending = false;
    l.heldCigaretteMsg.reset();
    l.heldRenderCigaretteMsg.reset();
    l.holdQuitMsg = false;
    d.gameStarted = 0;
    d.sumScore = {};
    c.timerKeepAlive->setEnabled(true);
    // A notice that was never shown stays unmade: making it commits to leaving.
    shell::unloadOtherExit(c);
    l.loginSent = false;
    l.juNum = 0;
    // Hand numbers start again: the saved boards of the earlier ones go.
    results::clearHandHistory(c);
    l.notStartedYet = true;

    const int status = l.info.value[3] & 0xFF;
    if (status != LoginOk) {
        c.postToHall(link::HallConnectPending);
        showOnStrip(c, status == LoginStartFailed ? StartFailedText : LoginRefusedText);
        endAfterRefusal(c, "login refused (status " + std::to_string(status) + ")");
    }

    // The welcome names the site the rules page lives on.
    showOnStrip(c, LoginOkText, std::string(WelcomeText) + "http://" + l.launch.serverHost);
    d.replySeat = 0;
    d.replyPrefix.clear();
    if (auto* chat = c.mainForm.find("Chat")) chat->setCaption("");
    c.postToHall(link::HallLoggedIn);
    l.loggedIn = true;
    l.countdownStart = l.info.value[1] & 15;
    if (l.autoPlayOn) l.countdownStart = 1;
    l.timeoutLimit = l.msg[9];
    l.canReconnect = true;
    c.log("login accepted");

    std::string url;
    for (std::size_t i = AdvertFirst; i < AdvertEnd && l.msg[i] != 0; ++i) url += static_cast<char>(l.msg[i]);
    if (url.empty()) return;
    const std::optional<std::string> address = bannerAddress(url);
    if (!address) {
        c.log("banner address refused: not a web address");
        return;
    }
    d.advertUrl = *address;
    d.adPageUrl = *address + ".gamead";
    showBanner(c, *address);
}

void onReconnectResult(link::Client& c) {
    auto& l = c.link;
    if ((l.info.value[3] & 0xFF) == 1) {
        showOnStrip(c, ReconnectingText);
        l.loggedIn = true;
        l.reconnected = true;
        l.sendTask.on = true;
        if (c.props.loaded()) c.props.propDll->recState(3, true, 0);
        c.log("reconnect accepted");
        return;
    }
    props::exitGameDll(c, 0);
    c.p.process.messageBox(ReconnectRefusedText, c.mainForm.caption());
    endAfterRefusal(c, "reconnect refused");
}

void onServerKick(link::Client& c) {
    auto& l = c.link;
    l.linkCheck.on = false;
    l.readyCountdown.on = false;
    l.inGame = false;
    link::sleepSeconds(c.p.clock, KickPauseSeconds);
    c.p.socket.close();

    const std::string text = fieldText(c, KickTextFirst, KickTextEnd);
    for (int i = 0; i < 4; ++i) {
        if (auto* tou = c.mainForm.find("Tou", i)) tou->setPicture({});
    }
    c.dispatch.kickText = text;
    c.log("kicked by the server: " + text);
    shell::showOtherExit(c, text);

    link::leaveTable(c);
    l.readyCountdown.on = false;
    l.linkCheck = link::Task{};
    l.inGame = false;
    l.leaveAfterGame = true;
    l.readySent = false;
}

}  // namespace mj::dispatch
