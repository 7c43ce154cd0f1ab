// messages.h: wire messages as the tests and the fuzz targets build them.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dispatch/commands.h"
#include "dispatch/player_records.h"
#include "shared/wire.h"

namespace mj::test {

// The server's commands by the dispatcher's names. Where the link names a
// number of its own (shared/wire.h), the number is the same.
using dispatch::CmdChat;
using dispatch::CmdDealTiles;
using dispatch::CmdDiscard;
using dispatch::CmdDrawTile;
using dispatch::CmdHandDetail;
using dispatch::CmdHandGold;
using dispatch::CmdHandReveal;
using dispatch::CmdHandStart;
using dispatch::CmdLoginResult;
using dispatch::CmdOfferClaims;
using dispatch::CmdPlayerAction;
using dispatch::CmdPlayerLeft;
using dispatch::CmdPlayerReady;
using dispatch::CmdPropItem;
using dispatch::CmdPropMsg44;
using dispatch::CmdPropNotice;
using dispatch::CmdReconnectResult;
using dispatch::CmdRestoreHand;
using dispatch::CmdRestorePlayer;
using dispatch::CmdSeatName;
using dispatch::CmdServerKick;
using dispatch::CmdSpecialTiles;
using dispatch::CmdTableStatus;
using dispatch::CmdUserInfo;

// A command the client has no handler of its own for: the dispatcher hands it
// to the props plug-in as it came, so only the link's own handling shows. The
// numbers after it, up to 39, are unhandled as well.
inline constexpr int UnhandledCmd = 33;

// A message of command `cmd` from seat bit `seat`, every other byte 0.
inline WireMessage message(int cmd, int seat = 0) {
    WireMessage m{};
    m[wire::Cmd] = static_cast<std::uint8_t>(cmd);
    m[wire::Seat] = static_cast<std::uint8_t>(seat);
    return m;
}

// Header value k (0 to 3), 16 bits big-endian.
inline void setValue(WireMessage& m, int k, int v) {
    m[wire::Value + 2 * static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> 8);
    m[wire::Value + 1 + 2 * static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v & 0xFF);
}

// The bytes as they are, from byte `at` on.
inline void setText(WireMessage& m, std::size_t at, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), m.begin() + static_cast<std::ptrdiff_t>(at));
}

// A player's profile (command 20) from seat bit `seat`: the login name and
// the nickname as the server sends it (GBK bytes); the props plug-in is
// switched off for the player unless `props`.
inline WireMessage profileMessage(int seat, std::string_view login, std::string_view nickBytes, bool props = false) {
    namespace info = dispatch::userinfo;
    WireMessage m = message(dispatch::CmdUserInfo, seat);
    setText(m, info::NickName, nickBytes);
    setText(m, info::LoginName, login);
    m[info::NoProps] = props ? 0 : 1;
    return m;
}

// A player leaving the table (command 21): the leaver's login name.
inline WireMessage playerLeftMessage(std::string_view login) {
    WireMessage m = message(dispatch::CmdPlayerLeft);
    setText(m, wire::Body, login);
    return m;
}

}  // namespace mj::test
