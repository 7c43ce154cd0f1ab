// keys.h: the main window's keys (F1 boss key, F2-F6 to the props plug-in,
// Esc, Alt then C, typing on the table), the table clicks and the pointer
// moving over the table.
#pragma once

namespace mj::link {
class Client;
}

namespace mj::shell {

inline constexpr int KeyF1 = 112, KeyF6 = 117, KeyEsc = 27, KeyAlt = 18, KeyC = 67;

// Feeds one key to the Alt-then-C sequence (either order, any number of Alts
// between; any other key starts over); true when it completes.
bool altThenCDone(link::Client& c, int keyCode);

// Who pressed the boss key: each hides its own set of windows, and only the
// window's own key handler (toolbar button 4 among its callers) leaves the
// decision countdown, the settings, the exit dialog and the boards alone.
enum class BossKeyFrom { Window, ChatBox, Table, MessageStrip };

// Hides the side windows, makes the client act at once for the player (all
// but the window's handler), minimises the main window and the hall; the
// table's and the message strip's also tell the plug-in.
void bossKey(link::Client& c, BossKeyFrom from);

// The main window's own key handler: with the window's key preview on (the
// props plug-in's loader turns it on) it hears every key of its controls
// before their own handlers. F1 to F6 go to the plug-in (F2 to F6 only while
// the chat box lacks the focus); F1 runs the window's boss key.
void formKeyDown(link::Client& c, int& keyCode, int shift);

// The key handlers of the controls; each runs the boss key itself for F1.
void chatKeyDown(link::Client& c, int& keyCode, int shift);
void pic1KeyDown(link::Client& c, int& keyCode, int shift);
// The table picture's key as its handler runs it, a fault logged and dropped;
// the time-out's boss key and the plug-in's key requests press it this way too.
void pic1KeyDownIgnoringErrors(link::Client& c, int& keyCode, int shift);
void pic2KeyDown(link::Client& c, int& keyCode, int shift);
void sysmsgKeyDown(link::Client& c, int& keyCode, int shift);
// A character typed on the table goes on into the chat box.
void pic1KeyPress(link::Client& c, int& keyAscii);

// Esc on a table picture: the exit dialog centred on the main window.
void escapeOnTable(link::Client& c, bool fromPic2);

// A click on a table picture closes the pop-ups (not the player card).
void tableClick(link::Client& c);
// The message strip: the chat history window opens or closes.
void sysmsgClick(link::Client& c);
// The pointer over the table: every hover effect ends.
void pic1MouseMove(link::Client& c, double x, double y);

// Connects the handlers.
void installKeys(link::Client& c);

}  // namespace mj::shell
