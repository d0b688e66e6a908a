// What keeps a run of ravelin-cli from sending: bad usage or environment found before a line
// is opened, and a broadcast write the user did not confirm.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/run.h"
#include "link/serial/rs485.h"

#include <string>
#include <variant>
#include <vector>

namespace cli {

// What is wrong with the words and the environment before a line is opened; empty when
// nothing is. list-ports opens no line, so the line's environment is none of its business.
std::string UsageRefusal(const Invocation& inv);

// Empty when the requests may go out; otherwise why not. A write to every device is asked
// about once, naming what it writes.
std::string Refusal(const Invocation& inv, const std::vector<Request>& requests,
                    const Confirm& confirm);

} // namespace cli
