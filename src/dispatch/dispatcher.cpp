// dispatcher.cpp: the frame every server command runs in.
#include "dispatch/dispatcher.h"

#include "dispatch/commands.h"
#include "dispatch/validate.h"
#include "link/client.h"
#include "props/props_bridge.h"
#include "table/tiles.h"

namespace mj::dispatch {

// Rewrites the sender's seat in place from its wire seat bit (low four bits) to a view counted
// from the local seat, so later readers of `link.info.seat` get a view and not a seat bit.
void onChat(link::Client& c) {
    // The decoder has shown the line; here the sender becomes a view.
    auto& info = c.link.info;
    info.seat = static_cast<std::uint8_t>(table::viewPos(c.table.custom[0].seat, static_cast<SeatBit>(info.seat & 15)));
}

// The dispatcher is a function-local static, so every call returns the same object, built on the
// first call.
CommandHandler& serverDispatcher() {
    class Dispatcher : public CommandHandler {
    public:
        void handle(link::Client& c) override { dispatchServerCommand(c); }
    };
    static Dispatcher dispatcher;
    return dispatcher;
}

void dispatchServerCommand(link::Client& c) {
    const CmdInfo& info = c.link.info;
    // The field check runs before any handler, so a handler never sees an out-of-range field; a
    // dropped message changes nothing but the counter and the log.
    if (auto why = findMalformedField(c.link.msg, info, c.table.custom[0].seat)) {
        ++c.dispatch.droppedMessages;
        c.log("dropped command " + std::to_string(info.cmd) + ": " + *why);
        return;
    }
    // Each case returns the handler's own call, so no handler runs after another for one message.
    switch (info.cmd) {
    case CmdDealTiles:
        return onDealTiles(c);
    case CmdDiscard:
        return onDiscard(c);
    case CmdSeatName:
        return onSeatName(c);
    case CmdHandStart:
        return onHandStart(c);
    case CmdDrawTile:
        return onDrawTile(c);
    case CmdOfferClaims:
        return onOfferClaims(c);
    case CmdPlayerAction:
        return onPlayerAction(c);
    case CmdHandGold:
        return onHandGold(c);
    case CmdSpecialTiles:
        return onSpecialTiles(c);
    case CmdHandReveal:
        return onHandReveal(c);
    case CmdTableStatus:
        return onTableStatus(c);
    case CmdHandDetail:
        return onHandDetail(c);
    case CmdLoginResult:
        return onLoginResult(c);
    case CmdChat:
        return onChat(c);
    case CmdUserInfo:
        return onUserInfo(c);
    case CmdPlayerLeft:
        return onPlayerLeft(c);
    case CmdServerKick:
        return onServerKick(c);
    case CmdPlayerReady:
        return onPlayerReady(c);
    case CmdReconnectResult:
        return onReconnectResult(c);
    case CmdRestorePlayer:
        return onRestorePlayer(c);
    case CmdRestoreHand:
        return onRestoreHand(c);
    case CmdPropNotice:
        // The hand-end score information is announced only to a loaded plug-in.
        if (!c.props.loaded()) return;
        c.props.scoreInfoReady = true;
        return props::relayToProps(c, c.link.msg);
    case CmdPropMsg44:
    case CmdPropItem:
    // Numbers with no case of their own reach the same relay as the two plug-in commands.
    default:
        return props::relayToProps(c, c.link.msg);
    }
}

}  // namespace mj::dispatch
