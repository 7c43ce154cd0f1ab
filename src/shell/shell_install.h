// shell_install.h: hooks the shell's parts onto the client: toolbar, keys,
// exit dialogs, settings, player card, window frame and browsers.
#pragma once

namespace mj::link {
class Client;
}

namespace mj::shell {

void installShell(link::Client& c);
// A new hand's table has no chat window over it.
void hideChatWindow(link::Client& c);
// Closing the main window: the exit, settings and information windows go.
void unloadShellWindows(link::Client& c);

}  // namespace mj::shell
