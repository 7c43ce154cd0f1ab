// Launch line fields and the login message.
#include <gtest/gtest.h>

#include "link/launch_line.h"
#include "platform/sim/sim_platform.h"

namespace mj::link {
namespace {

class LaunchLineTest : public ::testing::Test {
protected:
    // The codec converts text to GBK for the byte limits and the login message.
    platform::sim::IconvCodec codec;
    LaunchResult parse(std::string_view line) { return parseLaunchLine(line, codec); }
};

TEST_F(LaunchLineTest, AllFifteenFieldsDirect) {
    // The fields in order are: name, password, host, port, room, connect mode, proxy host, proxy
    // port, proxy user, proxy password, custom-hall flag, hall title, window caption, prop switch
    // and prop launch argument. Blanks at both ends of the line are dropped.
    const auto r = parse("  zhang$pw$127.0.0.1$9000$一号房$0$proxy$1080$pu$pp$0$别的大厅$标题$0$7$ ");
    ASSERT_EQ(r.error, LaunchError::None);
    const auto& c = r.config;
    EXPECT_FALSE(c.isSpectator);
    EXPECT_EQ(c.loginName, "zhang");
    EXPECT_EQ(c.loginPassword, "pw");
    EXPECT_EQ(c.serverHost, "127.0.0.1");
    EXPECT_EQ(c.serverPort, 9000);
    EXPECT_EQ(c.roomCaption, "一号房");
    EXPECT_EQ(c.connectMode, 0);
    EXPECT_EQ(c.proxyPort, 1080);
    EXPECT_FALSE(c.customHallMode);
    EXPECT_EQ(c.hallTitle, "曲维山庄");  // field 12 counts only in custom-hall mode
    EXPECT_EQ(c.propSwitch, 0);
    EXPECT_EQ(c.propLaunchArg, 7);
}

TEST_F(LaunchLineTest, WatchingFormTakesTheIdAfterFieldFive) {
    // No trailing '$' marks the watching form. The text after field five must be one number, so
    // "12$34" yields BadWatchedId. Connect mode and hall title keep their defaults.
    const auto r = parse("li$pw$10.0.0.1$9000$房间$123456");
    ASSERT_EQ(r.error, LaunchError::None);
    EXPECT_TRUE(r.config.isSpectator);
    EXPECT_DOUBLE_EQ(r.config.watchedUserId, 123456);
    EXPECT_EQ(r.config.connectMode, 0);
    EXPECT_EQ(r.config.hallTitle, "曲维山庄");
    EXPECT_EQ(parse("li$pw$h$1$r$12$34").error, LaunchError::BadWatchedId);
}

TEST_F(LaunchLineTest, OnlyBlanksAreTrimmedFromTheLine) {
    // Blanks around the line do not count; any other character decides the
    // form, so a line ending in a tab is the watching form.
    EXPECT_FALSE(parse("  a$b$h$1$  ").config.isSpectator);
    const auto tabbed = parse("a$b$h$1$\t");
    EXPECT_TRUE(tabbed.config.isSpectator);
    // A leading tab is not trimmed and stays in the first field.
    EXPECT_EQ(parse("\ta$b$h$1$").config.loginName, "\ta");
}

TEST_F(LaunchLineTest, ShortLineKeepsDefaults) {
    // A line with only four fields leaves the room caption unset rather than empty.
    const auto r = parse("a$b$host$80$");
    ASSERT_EQ(r.error, LaunchError::None);
    EXPECT_FALSE(r.config.isSpectator);
    EXPECT_FALSE(r.config.roomCaption.has_value());
    EXPECT_EQ(r.config.connectMode, 0);
}

TEST_F(LaunchLineTest, CustomHallTakesTitleAndCaption) {
    auto r = parse("a$b$h$1$r$0$$0$$$1$My Hall$My Window$$$");
    EXPECT_EQ(r.error, LaunchError::BadNumber);  // empty numeric field 8
    r = parse("a$b$h$1$r$0$$0$$$1$My Hall$My Window$0$0$");
    ASSERT_EQ(r.error, LaunchError::None);
    EXPECT_TRUE(r.config.customHallMode);
    EXPECT_EQ(r.config.hallTitle, "My Hall");
    EXPECT_EQ(r.config.windowCaption, "My Window");
    // An empty title field and a line that ends right after the flag both give an empty title in
    // custom-hall mode, not the default hall name.
    r = parse("a$b$h$1$r$0$$0$$$1$$$0$0$");
    EXPECT_EQ(r.config.hallTitle, "");
    r = parse("a$b$h$1$r$0$$0$$$1$");
    EXPECT_EQ(r.config.hallTitle, "");
}

TEST_F(LaunchLineTest, NumericFieldsMustBeWholeNumbers) {
    struct Case {
        std::string line;
        LaunchError error;
        int field;
    };
    // badField is the 1-based field number, or 0 on success. The port must be a whole number from
    // 0 to 65535: "x", empty, "12.5" and 70000 are all refused.
    const Case cases[] = {
        {"a$b$h$x$", LaunchError::BadNumber, 4},    {"a$b$h$$", LaunchError::BadNumber, 4},
        {"a$b$h$12.5$", LaunchError::BadNumber, 4}, {"a$b$h$70000$", LaunchError::BadNumber, 4},
        {"a$b$h$65535$", LaunchError::None, 0},     {"a$b$h$1$r$five$", LaunchError::BadNumber, 6},
        {"a$b$h$1$r$3$", LaunchError::None, 0},
    };
    for (const auto& c : cases) {
        const auto r = parse(c.line);
        EXPECT_EQ(r.error, c.error) << c.line;
        EXPECT_EQ(r.badField, c.field) << c.line;
    }
}

TEST_F(LaunchLineTest, CredentialsAreMeasuredInWireBytes) {
    // The limits match the login message: 16 bytes for the name and 228 for the password, counted
    // after GBK encoding. Eight Han characters make 16 bytes and nine make 18. A character with no
    // GBK form gives LoginNotGbk.
    EXPECT_EQ(parse("abcdefghijklmnop$p$h$1$").error, LaunchError::None);  // 16 bytes
    EXPECT_EQ(parse("abcdefghijklmnopq$p$h$1$").error, LaunchError::NameTooLong);
    EXPECT_EQ(parse("一二三四五六七八$p$h$1$").error, LaunchError::None);  // 16 GBK bytes
    EXPECT_EQ(parse("一二三四五六七八九$p$h$1$").error, LaunchError::NameTooLong);
    EXPECT_EQ(parse("a$" + std::string(228, 'x') + "$h$1$").error, LaunchError::None);
    EXPECT_EQ(parse("a$" + std::string(229, 'x') + "$h$1$").error, LaunchError::PasswordTooLong);
    EXPECT_EQ(parse("a😀$p$h$1$").error, LaunchError::LoginNotGbk);
}

// The proxy's user and password are used only in proxy mode (5), where each
// goes out as one byte per character after a one-byte length; a direct
// connection never reads them, so nothing in them stops its start-up.
TEST_F(LaunchLineTest, ProxyCredentialsCountOnlyInProxyModeAndInCharacters) {
    // 255 Han characters are accepted, and a 256th is refused. The limit therefore counts
    // characters, not encoded bytes.
    std::string han255;
    for (int i = 0; i < 255; ++i) han255 += "代";
    const struct {
        const char* mode;
        std::string user, password;
        LaunchError error;
        int field;
    } cases[] = {
        {"5", std::string(255, 'u'), "pp", LaunchError::None, 0},
        {"5", std::string(256, 'u'), "pp", LaunchError::ProxyCredentialTooLong, 9},
        {"5", "pu", std::string(256, 'p'), LaunchError::ProxyCredentialTooLong, 10},
        {"5", han255, "pp", LaunchError::None, 0},
        {"5", han255 + "代", "pp", LaunchError::ProxyCredentialTooLong, 9},
        {"5", "代理", "密码", LaunchError::None, 0},
        {"0", "代理", "", LaunchError::None, 0},
        {"0", std::string(256, 'u'), std::string(300, 'p'), LaunchError::None, 0},
        {"3", han255 + "代", "", LaunchError::None, 0},
    };
    for (const auto& c : cases) {
        // Fields 7 and 8 are fixed at "ph" and 1, so only the mode and the two credentials vary.
        const std::string line = std::string("a$p$h$1$r$") + c.mode + "$ph$1$" + c.user + "$" + c.password + "$";
        const auto r = parse(line);
        EXPECT_EQ(r.error, c.error) << c.mode << " " << c.user.size() << " " << c.password.size();
        if (c.error != LaunchError::None) {
            EXPECT_EQ(r.badField, c.field) << c.mode;
        }
    }
}

TEST_F(LaunchLineTest, LoginMessageLayout) {
    const auto r = parse("一二三四五六七八$secret$h$1$");
    const WireMessage m = buildLoginMessage(r.config, codec);
    // Byte 3 holds command 18 and byte 14 holds 1. The name fills bytes 16 to 31 and the password
    // starts at 32. The whole tail after the password, up to byte 271, is zero.
    EXPECT_EQ(m[3], 18);
    EXPECT_EQ(m[14], 1);
    EXPECT_EQ(m[15], 0);
    const std::string name = codec.toGbk("一二三四五六七八");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[16]), 16), name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[32]), 6), "secret");
    for (std::size_t i = 38; i < 272; ++i) ASSERT_EQ(m[i], 0) << i;
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u, 7u}) EXPECT_EQ(m[i], 0);
    // A 228-byte password fills bytes 32 to 259 (32 + 228 = 260), so byte 259 is its last byte and
    // the bytes from 260 on stay zero.
    const auto longPass = parse("a$" + std::string(228, 'x') + "$h$1$");
    const WireMessage m2 = buildLoginMessage(longPass.config, codec);
    EXPECT_EQ(m2[259], 'x');
    for (std::size_t i = 260; i < 272; ++i) EXPECT_EQ(m2[i], 0);
}

TEST(LeadingNumber, ReadsLikeTheHallSwitch) {
    // Leading blanks are skipped, and digits are read up to the first other character. A string
    // that starts with no digit reads as 0, so "1.0" gives 1 and "12x" gives 12.
    EXPECT_EQ(leadingNumber("1"), 1);
    EXPECT_EQ(leadingNumber(" 01"), 1);
    EXPECT_EQ(leadingNumber("1.0"), 1);
    EXPECT_EQ(leadingNumber("abc"), 0);
    EXPECT_EQ(leadingNumber("12x"), 12);
}

}  // namespace
}  // namespace mj::link
