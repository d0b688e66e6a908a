// One run of ravelin-cli: a command, scan or list-ports, with its output and exit status.
#pragma once

#include "cli/arguments.h"
#include "cli/messages.h"

#include <cstdio>
#include <functional>

namespace cli {

// Asks the user whether a broadcast may go out; true to go on.
using Confirm = std::function<bool(const std::string& question)>;

int Run(const Invocation& inv, const Confirm& confirm);

} // namespace cli
