// One run of ravelin-cli: a command, scan or list-ports, with its output and exit status.
#pragma once

#include "cli/arguments.h"

#include <cstdio>
#include <functional>

namespace cli {

// Exit statuses beside those of a reply (0..3).
inline constexpr int kExitUsage = 64;     // bad usage: nothing was sent
inline constexpr int kExitPortError = 74; // the port could not be used

// Asks the user whether a broadcast may go out; true to go on.
using Confirm = std::function<bool(const std::string& question)>;

int Run(const Invocation& inv, const Confirm& confirm);

} // namespace cli
