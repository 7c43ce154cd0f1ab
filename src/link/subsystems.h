// subsystems.h: the events that reach several subsystems, each one function
// that calls every subsystem's part in turn (written in subsystems.cpp).
#pragma once

namespace mj::link {
class Client;

// Called once by the client's constructor.
void installSubsystems(Client& client);

// The session is left: the link's reset, then the result boards are emptied.
void resetSession(Client& c);
// The per-hand data: the table's seat records, then the results' rows.
void resetRoundData(Client& c);
// The table laid out for a new hand, without the chat window over it.
void resetTableForHand(Client& c);
// Start-up's seat layout and the handlers of the controls it creates.
void initSeatLayout(Client& c);
// Start-up's table controls and the claim handlers hooked to them.
void initTableControls(Client& c);
// The main window's resize and unload events.
void resizeMainForm(Client& c);
void unloadMainForm(Client& c);
}  // namespace mj::link
