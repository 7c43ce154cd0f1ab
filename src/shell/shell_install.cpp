// shell_install.cpp: the shell's place in the running client.
#include "shell/shell_install.h"

#include "link/client.h"
#include "shell/browsers.h"
#include "shell/keys.h"
#include "shell/player_card.h"
#include "shell/shell_windows.h"
#include "shell/toolbar.h"
#include "shell/window_frame.h"

namespace mj::shell {

void hideChatWindow(link::Client& c) { c.talk.setVisible(false); }

void unloadShellWindows(link::Client& c) {
    ShellWindows& w = shellWindows(c);
    // Unloads the four made-on-use windows. The other windows the client owns are left alone.
    for (LazyForm* f : {&w.frmExit, &w.frmOtherExit, &w.vosSet, &w.information}) f->unload();
}

void installShell(link::Client& c) {
    (void)shellWindows(c);
    installBrowsers(c);
    installWindowFrame(c);
    installKeys(c);
    installToolbar(c);
    installPlayerCard(c);
}

}  // namespace mj::shell
