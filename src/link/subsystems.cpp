// subsystems.cpp: the events that reach several subsystems, each written as
// one function that calls every subsystem's part in order: the session reset,
// the round-data reset, the table's reset for a hand, start-up's seat layout
// and table controls, and the main window's resize and unload. Also what the
// constructor installs of each subsystem.
#include "link/subsystems.h"

#include <string>

#include "claims/action_display.h"
#include "claims/claim_choices.h"
#include "claims/tile_input.h"
#include "dispatch/dispatcher.h"
#include "link/client.h"
#include "link/hall_window.h"
#include "link/leave.h"
#include "link/reconnect.h"
#include "props/props_bridge.h"
#include "results/result_boards.h"
#include "results/results_install.h"
#include "shell/chat_input.h"
#include "shell/chat_install.h"
#include "shell/keys.h"
#include "shell/player_card.h"
#include "shell/shell_install.h"
#include "shell/toolbar.h"
#include "table/hand_reset.h"
#include "table/table_install.h"
#include "table/table_layout.h"
#include "video/video_install.h"

namespace mj::link {

void installSubsystems(Client& client) {
    installReconnect(client);
    table::installTable(client);
    results::installResults(client);
    shell::installChat(client);
    shell::installShell(client);
    props::installProps(client);
    video::installVideo(client);
    if (auto* view = client.mainForm.findAs<ui::Component>("bombPlayer")) {
        client.bombPlayer = std::make_unique<anigif::GifPlayer>(client.p.clock, *view);
        client.bombPlayer->onError = [&client](std::string_view what) {
            client.log("wild animation stopped: " + std::string(what));
        };
    }
    client.mainForm.onWindowMessage = [&client](std::uint32_t msg, std::uintptr_t w, std::intptr_t l, bool sent) {
        return mainWindowProc(client, msg, w, l, sent);
    };
}

void resetSession(Client& c) {
    // The link's reset pumps events while the socket closes; the boards are
    // emptied after it, so nothing a late message put there survives.
    resetLinkSession(c);
    results::clearBoards(c);
}

void resetRoundData(Client& c) {
    // The two parts touch different records; this is the order they always ran in.
    table::resetRoundData(c);
    results::resetResultsForHand(c);
}

void resetTableForHand(Client& c) {
    // The two parts touch different windows; this is the order they always ran in.
    table::resetTableForHand(c);
    shell::hideChatWindow(c);
}

void initSeatLayout(Client& c) {
    // The table's layout creates the controls every later part hooks.
    table::initSeatLayout(c);
    shell::installChatInput(c);
    shell::installToolbar(c);
    shell::installKeys(c);
    shell::installPlayerCard(c);
    // Wraps the store button's click the shell and the table left there.
    props::hookSeatControls(c);
}

void initTableControls(Client& c) {
    // The claim buttons and the tile controls are loaded by the table's part;
    // the claims hook their handlers once they exist.
    table::initTableControls(c);
    claims::installActionDisplay(c);
    claims::installClaimChoices(c);
    claims::installTileInput(c);
}

void resizeMainForm(Client& c) {
    c.ignoringErrors("bubbles on resize", [&] { shell::bubblesOnResize(c); });
    c.ignoringErrors("resize", [&] { c.formResize(); });
}

void unloadMainForm(Client& c) {
    // The client's part ends the process, so it comes last; each part before
    // it is kept from stopping the others.
    c.ignoringErrors("shell on unload", [&] { shell::unloadShellWindows(c); });
    c.ignoringErrors("bubbles on unload", [&] { shell::closeBubbles(c); });
    c.formUnload();
}

}  // namespace mj::link
