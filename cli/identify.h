// identify: read device identification (0x2B/0x0E) of a level, every object of it, through
// as many requests as the device's "more follows" asks; each request is a transaction of
// its own, printed and journaled as it comes.
#pragma once

#include "cli/arguments.h"

namespace cli {

class Session;

// The refusal of identify's words (exit 64, nothing sent), or empty.
std::string IdentifyRefusal(const Invocation& inv);
// Runs in `session`: 0 once the last reply says no more follows, else the exit status of the
// reply that ended it (2 for a device whose next object does not advance).
int Identify(const Invocation& inv, Session& session);

} // namespace cli
