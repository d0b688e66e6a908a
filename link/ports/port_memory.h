// Where each COM name led when it last opened, kept in the state folder between runs, so that
// a name that now leads to another port (its adapter gone, the next one in its place) is said
// before anything is sent there. Only for the names Ravelin maps onto the machine's ports by
// itself: RAVELIN_COMn, a path or the system's own COMn lead where the user or the system says.
#pragma once

#include "link/ports/port_names.h"

#include <string>

// Keeps where `target` leads now under `folder` ("ports", one line per COM name) and returns
// "COM1 now leads to /dev/ttyUSB1, not /dev/ttyUSB0" when the name led to another port at its
// last open; else empty. The same adapter under another node (its /dev/serial/by-id name
// unchanged) is no other port. A folder that cannot be read or written keeps and says nothing.
std::string RememberOpened(const PortTarget& target, const std::string& folder);
// The same in Ravelin's state folder ($XDG_STATE_HOME/ravelin).
std::string RememberOpened(const PortTarget& target);
