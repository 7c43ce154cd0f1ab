// shell_install.cpp: the shell's place in the running client.
#include "shell/shell_install.h"

#include "link/client.h"
#include "shell/browsers.h"
#include "shell/exit_dialogs.h"
#include "shell/keys.h"
#include "shell/player_card.h"
#include "shell/shell_windows.h"
#include "shell/toolbar.h"
#include "shell/window_frame.h"

namespace mj::shell {

void hideChatWindow(link::Client& c) { c.talk.setVisible(false); }

void unloadShellWindows(link::Client& c) {
    ShellWindows& w = shellWindows(c);
    for (LazyForm* f : {&w.frmExit, &w.frmOtherExit, &w.vosSet, &w.information}) f->unload();
}

void installShell(link::Client& c) {
    (void)shellWindows(c);
    installBrowsers(c);
    installWindowFrame(c);
    installKeys(c);
    installToolbar(c);
    installPlayerCard(c);
    c.dispatch.showOtherExit = [](link::Client& client, const std::string& text) { showOtherExit(client, text); };
    // A hand start takes an open exit question away.
    c.unloadExitDialog = [](link::Client& client) {
        LazyForm& f = shellWindows(client).frmExit;
        if (f.shown()) f.unload();
    };
    c.unloadOtherExit = [](link::Client& client) { shellWindows(client).frmOtherExit.unload(); };
}

}  // namespace mj::shell
