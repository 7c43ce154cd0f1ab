// chat_install.h: the chat's place in the running client: the speech bubbles
// and the chat's hooks.
#pragma once
#include <string>

namespace mj::link {
class Client;
}

namespace mj::shell {

// The received quick phrase's bubble beside the sender's view (0..3).
void showSpeakBubble(link::Client& c, int view, const std::string& phrase);
// The bubble as a received line shows it: a fault is logged and dropped, so
// the line itself still reaches the history.
void showSpeakBubbleIgnoringErrors(link::Client& c, int view, const std::string& phrase);
// The main window's resize: bubbles hidden while it is minimised, reset once
// a hand has been played.
void bubblesOnResize(link::Client& c);
// The main window's unload: the bubbles go with it.
void closeBubbles(link::Client& c);

// Connects the chat box and the chat windows' click areas.
void installChat(link::Client& c);

}  // namespace mj::shell
