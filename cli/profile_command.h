// Saved setups in ravelin-cli: --profile NAME under the command line's options, and the
// profile command that saves, lists and shows them (profiles.ini, profiles/profile_store.h).
#pragma once

#include "cli/arguments.h"

#include <string>
#include <vector>

namespace cli {

// With --profile NAME: `args` parsed again over the profile's options, so that an option given
// replaces the profile's; a profile that cannot be had is the usage error. Else `parsed`.
ParseResult WithProfileOptions(const std::vector<std::string>& args, ParseResult parsed);

// profile save NAME [options] | profile list | profile show NAME.
int ProfileCommand(const Invocation& inv);

} // namespace cli
