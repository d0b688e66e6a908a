// A saved setup as ravelin-cli's options: a profile's keys applied as the command line would
// apply them (each fault named with the file and line), and the options of `profile save` as a
// profile's keys. No I/O.
#pragma once

#include "cli/arguments.h"
#include "profiles/profile_file.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

// Applies `profile`'s keys to `inv`. `path` names the file in messages, and a relative map is
// found beside it. A bad value: "PATH: line 4: station: \"300\" is not a station address ...".
std::optional<UsageError> ApplyProfile(Invocation& inv, const profiles::Profile& profile,
                                       const std::string& path);

// Takes back what a profile gave and the command cannot use, where no option gave it: a map
// (only read and write name points), a type and order (only register commands without --map
// and --find type values), an order of another width than the type given.
void FitToCommand(Invocation& inv);

// The keys `profile save` writes: `base`'s (the profile of --profile, if any), replaced by the
// options given on the command line; a map's file as a whole path. Refused: an option a profile
// does not keep, or nothing to keep at all.
std::variant<std::vector<profiles::Entry>, UsageError>
SavedEntries(const Invocation& inv, const std::vector<profiles::Entry>& base);

} // namespace cli
