// The login reply, the reconnect reply and the kick.
#include "dispatch/dispatch_fixture.h"
#include "link/hall_window.h"
#include "shell/shell_windows.h"

namespace mj::test {
namespace {

using platform::Millis;

// loginReply puts the status in value 3 and the countdown in value 1, and writes the time-out
// limit into byte 9 directly.
class LoginReplyTest : public DispatchFixture {
protected:
    static WireMessage loginReply(int status, int countdown = 8, int timeoutLimit = 0) {
        WireMessage m = message(CmdLoginResult);
        setValue(m, 3, status);
        setValue(m, 1, countdown);
        m[9] = static_cast<std::uint8_t>(timeoutLimit);
        return m;
    }
};

TEST_F(LoginReplyTest, AcceptedTellsTheHallAndTakesTheServersLimits) {
    struct Case {
        int countdownValue;
        bool autoPlay;
        int countdownStart;
    };
    // 0x1F becomes 15, or 1 under auto-play; 0x20 becomes 0; 9 is kept as sent.
    for (const Case& k : {Case{0x1F, false, 15}, Case{0x1F, true, 1}, Case{0x20, false, 0}, Case{9, false, 9}}) {
        SCOPED_TRACE(k.countdownValue);
        client->link.autoPlayOn = k.autoPlay;
        // loginSent is set so the reply can be seen to clear it.
        client->link.loginSent = true;
        const int postedBefore = sim.hall.count(link::HallLoggedIn);
        // A receive that returns no exit code means the process kept running.
        ASSERT_FALSE(receive(loginReply(1, k.countdownValue, 3)));
        EXPECT_EQ(client->link.countdownStart, k.countdownStart);
        EXPECT_EQ(client->link.timeoutLimit, 3);
        EXPECT_TRUE(client->link.loggedIn);
        EXPECT_TRUE(client->link.canReconnect);
        EXPECT_FALSE(client->link.loginSent);
        EXPECT_TRUE(client->timerKeepAlive->enabled());
        // Each accepted reply posts HallLoggedIn once more.
        EXPECT_EQ(sim.hall.count(link::HallLoggedIn), postedBefore + 1);
        EXPECT_EQ(strip(0), "连接服务器成功！");
        // The welcome line names no web address.
        EXPECT_EQ(strip(1), "欢迎进入岚溪飞星局麻将 http://127.0.0.1");
    }
}

TEST_F(LoginReplyTest, EveryRefusalRestoresTheHallAndEnds) {
    struct Case {
        int status;
        const char* text;
    };
    // Statuses 0, 2 and 3 are refused; only 2 has its own text.
    for (const Case& k : {Case{0, "验证错误，请重新登陆游戏！"}, Case{2, "启动游戏失败，请重新在大厅就座后进入游戏！"},
                          Case{3, "验证错误，请重新登陆游戏！"}}) {
        SCOPED_TRACE(k.status);
        // juNum and sumScore are set beforehand so the refusal can be seen to clear them.
        client->link.juNum = 4;
        client->dispatch.sumScore[2] = 17.5;
        const auto restoredBefore = sim.hall.restored.size();
        const int pendingBefore = sim.hall.count(link::HallConnectPending);
        // The refusal ends the process with code 1.
        EXPECT_EQ(receive(loginReply(k.status)), 1);
        EXPECT_EQ(strip(0), k.text);
        EXPECT_EQ(sim.hall.count(link::HallConnectPending), pendingBefore + 1);
        ASSERT_EQ(sim.hall.restored.size(), restoredBefore + 1);
        EXPECT_EQ(sim.hall.restored.back(), HallWindow);
        EXPECT_EQ(client->link.juNum, 0);
        EXPECT_EQ(client->dispatch.sumScore[2], 0.0);
        EXPECT_FALSE(client->link.loggedIn);
        // The recorded end is cleared so that the next case's end is its own.
        sim.process.endedWith.reset();
    }
}

// The banner and the seat-change pane open web pages only. An address sent
// without a scheme, as typed in an address bar, is a web page; scripts, files,
// drive paths and other schemes are refused and change nothing.
TEST_F(LoginReplyTest, OnlyWebAddressesOpenTheBanner) {
    struct Case {
        std::string_view sent;
        std::string_view opened;  // empty: refused
    };
    // The browser records each navigation, and adPageUrl starts at a marker so a refusal can be
    // checked to leave it untouched.
    std::vector<std::string> navigated;
    client->dispatch.banner = std::make_unique<RecordingBrowser>(navigated);
    client->dispatch.adPageUrl = "before";
    for (const Case& k : {
             Case{"http://ads.example/a", "http://ads.example/a"},
             Case{"HTTPS://ads.example/b", "HTTPS://ads.example/b"},
             Case{"Http://ads.example/c", "Http://ads.example/c"},
             Case{"www.site.cn/ad", "http://www.site.cn/ad"},
             Case{"  www.site.cn/ad ", "http://www.site.cn/ad"},
             Case{"\t http://ads.example/d", "http://ads.example/d"},
             Case{"//ads.example/e", "http://ads.example/e"},
             Case{"ads.example:8080/f", "http://ads.example:8080/f"},
             Case{"localhost:8080", "http://localhost:8080"},
             Case{"10.0.0.7:8080/ad", "http://10.0.0.7:8080/ad"},
             Case{"site.cn/ad?back=http://x.cn", "http://site.cn/ad?back=http://x.cn"},
             Case{"", ""},
             Case{"   ", ""},
             Case{"javascript:alert(1)", ""},
             Case{"JavaScript:alert(1)", ""},
             Case{"vbscript:msgbox(1)", ""},
             Case{"file:///C:/x.exe", ""},
             Case{"data:text/html,<b>ad</b>", ""},
             Case{"about:blank", ""},
             Case{"ftp://ads.example/g", ""},
             Case{"C:\\x\\ad.htm", ""},
             Case{"c:/x/ad.htm", ""},
             Case{"C:8080", ""},
             Case{"\\\\server\\share\\ad.htm", ""},
             Case{"/ads/h", ""},
             Case{"ads.example:/i", ""},
             Case{"ads.example:99999/j", ""},
             Case{"http:ads.example/k", ""},
             Case{"http:///l", ""},
             Case{"http://a b", ""},
             Case{"http://", ""},
             Case{"www.site.cn/\xB9\xE3", ""},
             // Whatever looks like a scheme and is opened, is opened as a web
             // page; what only hides one is refused.
             Case{"javascript:80/alert(1)", "http://javascript:80/alert(1)"},
             Case{"user@ads.example/ad", "http://user@ads.example/ad"},
             Case{"[::1]:8080/ad", "http://[::1]:8080/ad"},
             Case{"%6Aavascript:alert(1)", ""},
             Case{"java\tscript:alert(1)", ""},
             Case{"java\x7Fscript:alert(1)", ""},
             Case{"http:\\\\ads.example\\m", ""},
             Case{"//./pipe/n", ""},
             Case{"ads.example:80:90/o", ""},
         }) {
        SCOPED_TRACE(k.sent);
        const auto before = navigated.size();
        const std::string pageBefore = client->dispatch.adPageUrl;
        WireMessage m = loginReply(1);
        // The address goes into the field that starts at byte 16 of an otherwise normal accepted
        // reply.
        setText(m, 16, k.sent);
        ASSERT_FALSE(receive(m));
        // An opened address is navigated, stored as advertUrl, and gives adPageUrl with .gamead
        // appended.
        if (!k.opened.empty()) {
            ASSERT_EQ(navigated.size(), before + 1);
            EXPECT_EQ(navigated.back(), k.opened);
            EXPECT_EQ(client->dispatch.advertUrl, k.opened);
            EXPECT_EQ(client->dispatch.adPageUrl, std::string(k.opened) + ".gamead");
        } else {
            EXPECT_EQ(navigated.size(), before);
            EXPECT_EQ(client->dispatch.adPageUrl, pageBefore);
        }
    }
}

TEST_F(LoginReplyTest, AddressFieldEndsAtByte115) {
    std::vector<std::string> navigated;
    client->dispatch.banner = std::make_unique<RecordingBrowser>(navigated);
    WireMessage m = loginReply(1);
    const std::string full = "http://" + std::string(93, 'a');  // exactly bytes 16..115
    setText(m, 16, full + "zz");
    ASSERT_FALSE(receive(m));
    ASSERT_EQ(navigated.size(), 1u);
    EXPECT_EQ(navigated[0], full);
}

class ReconnectReplyTest : public DispatchFixture {};

// Status 1 tells the plug-in that state 3 is on, and sending resumes.
TEST_F(ReconnectReplyTest, AcceptedResumesSending) {
    loadPlugin();
    WireMessage m = message(CmdReconnectResult);
    setValue(m, 3, 1);
    ASSERT_FALSE(receive(m));
    EXPECT_TRUE(client->link.reconnected);
    EXPECT_TRUE(client->link.loggedIn);
    EXPECT_TRUE(client->link.sendTask.on);
    EXPECT_EQ(plugin->states, (std::vector<std::pair<int, bool>>{{3, true}}));
    EXPECT_EQ(strip(0), "正在重连服务器，请等待...！");
}

// Status 2 shows the message box, tells the plug-in to exit with 0, restores the hall window and
// ends the process with code 1.
TEST_F(ReconnectReplyTest, RefusedShowsTheBoxRestoresTheHallAndEnds) {
    loadPlugin();
    WireMessage m = message(CmdReconnectResult);
    setValue(m, 3, 2);
    EXPECT_EQ(receive(m), 1);
    ASSERT_EQ(sim.process.boxes.size(), 1u);
    EXPECT_EQ(sim.process.boxes[0].text, "重连服务器失败，退出后请重新入座！");
    EXPECT_EQ(plugin->exits, std::vector<int>{0});
    EXPECT_EQ(sim.hall.restored, std::vector<platform::WindowHandle>{HallWindow});
}

class KickTest : public DispatchFixture {
protected:
    // Starts in game with the link check on and reconnect allowed, so the kick can be seen to
    // clear all three.
    void SetUp() override {
        DispatchFixture::SetUp();
        client->link.inGame = true;
        client->link.linkCheck = link::Task{true, 0};
        client->link.canReconnect = true;
    }
    // The text of the notice that the table broke up, while it is shown.
    std::optional<std::string> shown() {
        // ifLoaded yields nothing when the form was never loaded; a loaded but hidden form also
        // counts as not shown, and a missing label as empty text.
        const ui::Form* f = shell::shellWindows(*client).frmOtherExit.ifLoaded();
        if (!f || !f->visible()) return std::nullopt;
        const ui::Control* label = f->find("Label1");
        return label ? label->caption() : std::string{};
    }
};

TEST_F(KickTest, ClosesTheLinkShowsTheTextAndLeavesWithoutReconnecting) {
    WireMessage m = message(CmdServerKick);
    // The text is sent in GBK and must be shown decoded.
    setText(m, 16, sim.codec.toGbk("服务器维护，再见"));
    const auto sleptBefore = sim.clock.totalSlept();
    ASSERT_FALSE(receive(m));
    EXPECT_EQ(shown(), "服务器维护，再见");
    // The client waits at least two seconds with the notice up.
    EXPECT_GE(sim.clock.totalSlept() - sleptBefore, Millis(2000));
    EXPECT_EQ(sim.socket.state(), platform::SocketState::Closed);
    // The socket was closed before the leave, so no leave message went out.
    EXPECT_TRUE(sim.socket.sentMessages().empty());
    EXPECT_FALSE(client->link.inGame);
    EXPECT_FALSE(client->link.linkCheck.on);
    EXPECT_FALSE(client->link.canReconnect);
    // leaveAfterGame set with canReconnect cleared: the client leaves instead of reconnecting.
    EXPECT_TRUE(client->link.leaveAfterGame);
}

TEST_F(KickTest, TextStopsAtTheFieldsEnd) {
    struct Case {
        std::string bytes;  // from byte 16
        std::string text;
    };
    // The field runs 200 bytes, from byte 16 to 215.
    const std::string a200(200, 'a');
    const std::string gbkZhong = sim.codec.toGbk("中");
    // A NUL at the field's start gives empty text; 202 bytes lose their last two.
    for (const Case& k : {Case{a200 + "bb", a200}, Case{std::string(1, '\0') + "abc", ""},
                          // A lead byte at byte 215 has its partner outside the field.
                          Case{std::string(199, 'a') + gbkZhong, std::string(199, 'a')},
                          Case{std::string(198, 'a') + gbkZhong, std::string(198, 'a') + "中"}}) {
        WireMessage m = message(CmdServerKick);
        setText(m, 16, k.bytes);
        // Unloading first makes each case's notice a fresh form.
        shell::shellWindows(*client).frmOtherExit.unload();
        ASSERT_FALSE(receive(m));
        EXPECT_EQ(shown(), k.text) << k.bytes.size();
    }
}

}  // namespace
}  // namespace mj::test
