// launch_line.cpp: launch line fields and the login message.
#include "link/launch_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace mj::link {

std::string_view toString(LaunchError e) {
    switch (e) {
    case LaunchError::None:
        return "no error";
    case LaunchError::Empty:
        return "the launch line is empty";
    case LaunchError::BadNumber:
        return "a numeric launch field is not a whole number";
    case LaunchError::BadWatchedId:
        return "the watched player's id is not a number";
    case LaunchError::NameTooLong:
        return "the login name is longer than 16 bytes";
    case LaunchError::PasswordTooLong:
        return "the login password is longer than the login message holds";
    case LaunchError::ProxyCredentialTooLong:
        return "the proxy user or password is longer than 255 characters";
    case LaunchError::LoginNotGbk:
        return "the login name or password has characters the server cannot receive";
    }
    return "unknown launch line error";
}

namespace {
std::string_view trimBlanks(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The line itself loses only the blanks around it: a tab or line break at its
// end is a character like any other and decides the form.
std::string_view trimSpaces(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
}  // namespace

std::optional<int> parseWholeNumber(std::string_view text, int lo, int hi) {
    std::string_view t = trimBlanks(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

double leadingNumber(std::string_view text) {
    // Blanks are skipped inside the number, as the hall's number reading does
    // ("1 0" is 10); anything else ends it.
    std::string digits;
    bool seenDot = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '.' && !seenDot) {
            seenDot = true;
            digits += c;
        } else
            break;
    }
    if (digits.empty() || digits == "-" || digits == "+") return 0;
    return std::strtod(digits.c_str(), nullptr);
}

namespace {
std::optional<double> parseDouble(std::string_view text) {
    std::string_view t = trimBlanks(text);
    if (t.empty()) return std::nullopt;
    std::string s(t);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The launch line's fields by their place, counted from 1 as `badField` counts
// them. A spectator's line has the watched player's id where the connection
// mode would stand.
enum LaunchField : int {
    FieldLoginName = 1,
    FieldLoginPassword,
    FieldServerHost,
    FieldServerPort,
    FieldRoomCaption,
    FieldConnectMode,
    FieldProxyHost,
    FieldProxyPort,
    FieldProxyUser,
    FieldProxyPassword,
    FieldCustomHall,
    FieldHallTitle,
    FieldWindowCaption,
    FieldPropSwitch,
    FieldPropLaunchArg,
};
constexpr int FieldWatchedId = FieldConnectMode;
constexpr int LastField = FieldPropLaunchArg;

// One field into the configuration; `rest` is the line after it. The first
// field that does not convert is the one the result reports.
void takeField(LaunchResult& r, int field, std::string_view f, std::string_view rest) {
    LaunchConfig& c = r.config;
    auto number = [&](int lo, int hi) -> std::optional<int> {
        auto v = parseWholeNumber(f, lo, hi);
        if (!v && r.error == LaunchError::None) {
            r.error = LaunchError::BadNumber;
            r.badField = field;
        }
        return v;
    };
    switch (field) {
    case FieldLoginName:
        c.loginName = std::string(f);
        break;
    case FieldLoginPassword:
        c.loginPassword = std::string(f);
        break;
    case FieldServerHost:
        c.serverHost = std::string(f);
        break;
    case FieldServerPort:
        if (auto v = number(0, 65535)) c.serverPort = *v;
        break;
    case FieldRoomCaption:
        c.roomCaption = std::string(f);
        if (c.isSpectator) {
            if (auto id = parseDouble(rest)) {
                c.watchedUserId = *id;
            } else if (r.error == LaunchError::None) {
                r.error = LaunchError::BadWatchedId;
                r.badField = FieldWatchedId;
            }
        }
        break;
    case FieldConnectMode:
        if (auto v = number(-32768, 32767)) c.connectMode = *v;
        break;
    case FieldProxyHost:
        c.proxyHost = std::string(f);
        break;
    case FieldProxyPort:
        if (auto v = number(0, 65535)) c.proxyPort = *v;
        break;
    case FieldProxyUser:
        c.proxyUser = std::string(f);
        break;
    case FieldProxyPassword:
        c.proxyPassword = std::string(f);
        break;
    case FieldCustomHall:
        c.customHallMode = leadingNumber(f) == 1.0;
        break;
    case FieldHallTitle:
        c.hallTitle = std::string(f);
        break;
    case FieldWindowCaption:
        c.windowCaption = std::string(f);
        break;
    case FieldPropSwitch:
        if (auto v = number(-32768, 32767)) c.propSwitch = *v;
        break;
    case FieldPropLaunchArg:
        if (auto v = number(-32768, 32767)) c.propLaunchArg = *v;
        break;
    default:
        break;
    }
}

std::size_t charCount(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The login must fit the login message and reach the server intact; the
// first that does not is the error. The proxy's credentials count only when
// the client connects through the proxy: a hall passes its stored proxy
// settings with a direct connection too.
void checkCredentials(LaunchResult& r, const platform::TextCodec& codec) {
    const LaunchConfig& c = r.config;
    bool nameLossless = true;
    bool passLossless = true;
    const std::size_t nameBytes = codec.toGbk(c.loginName, &nameLossless).size();
    const std::size_t passBytes = codec.toGbk(c.loginPassword, &passLossless).size();
    if (nameBytes > LoginNameMaxBytes) {
        r.error = LaunchError::NameTooLong;
        r.badField = FieldLoginName;
    } else if (passBytes > LoginPasswordMaxBytes) {
        r.error = LaunchError::PasswordTooLong;
        r.badField = FieldLoginPassword;
    } else if (!nameLossless || !passLossless) {
        r.error = LaunchError::LoginNotGbk;
        r.badField = FieldLoginName;
    } else if (c.connectMode == ProxyConnectMode && (charCount(c.proxyUser) > ProxyCredentialMaxChars ||
                                                     charCount(c.proxyPassword) > ProxyCredentialMaxChars)) {
        r.error = LaunchError::ProxyCredentialTooLong;
        r.badField = charCount(c.proxyUser) > ProxyCredentialMaxChars ? FieldProxyUser : FieldProxyPassword;
    }
}

}  // namespace

LaunchResult parseLaunchLine(std::string_view rawLine, const platform::TextCodec& codec) {
    LaunchResult r;
    LaunchConfig& c = r.config;
    const std::string_view line = trimSpaces(rawLine);
    if (line.empty()) {
        r.error = LaunchError::Empty;
        return r;
    }
    c.isSpectator = line.back() != '$';
    std::string_view rest = line;
    bool hallTitleGiven = false;
    for (int field = FieldLoginName; field <= LastField; ++field) {
        const auto dollar = rest.find('$');
        if (dollar == std::string_view::npos) continue;
        const std::string_view f = rest.substr(0, dollar);
        rest = rest.substr(dollar + 1);
        takeField(r, field, f, rest);
        if (field == FieldHallTitle) hallTitleGiven = true;
    }
    // The hall title counts only in custom-hall mode, where an absent one is
    // empty: "no hall known".
    if (!c.customHallMode)
        c.hallTitle = DefaultHallTitle;
    else if (!hallTitleGiven)
        c.hallTitle.clear();

    if (r.error != LaunchError::None) return r;
    checkCredentials(r, codec);
    return r;
}

WireMessage buildLoginMessage(const LaunchConfig& config, const platform::TextCodec& codec) {
    WireMessage m{};
    m[wire::Cmd] = static_cast<std::uint8_t>(CmdLogin);
    // The status word's low byte would be byte 15; the server reads byte 14.
    m[14] = 1;
    const std::string name = codec.toGbk(config.loginName);
    const std::string pass = codec.toGbk(config.loginPassword);
    std::memcpy(&m[16], name.data(), std::min(name.size(), LoginNameMaxBytes));
    std::memcpy(&m[32], pass.data(), std::min(pass.size(), LoginPasswordMaxBytes));
    return m;
}

}  // namespace mj::link
