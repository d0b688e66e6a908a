// The commands of ravelin-cli: one row each, with the request it makes; its frame and the
// judging of its reply are the console's own (exchange/).
#pragma once

#include "cli/arguments.h"
#include "exchange/request.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

using Bytes = std::vector<std::uint8_t>;
using exchange::Request;

// A write to station 0 changes every device on the line: it needs confirmation.
bool ChangesEveryDevice(const Request& request);
// A write to station 0 that no device answers: every such write but that of the station
// address register, which the controllers answer (write-plc-address, commission).
bool NeedsNoReply(const Request& request);
// What such a write does to each device, for its confirmation: "takes station address 7",
// "writes 0077 to register 0010".
std::string WhatItWrites(const Request& request);

using BuildResult = std::variant<Request, UsageError>;

struct CommandRow {
    const char* name;
    const char* arguments; // as the help shows them: "ADDR [COUNT]"
    std::size_t minArgs;
    std::size_t maxArgs;
    BuildResult (*build)(const Invocation& inv);
};

// Every command that sends one request; scan and list-ports are not among them.
const std::vector<CommandRow>& Commands();
const CommandRow* FindCommand(const std::string& name);

// The request of `inv.command`, or why the arguments are no good.
BuildResult BuildRequest(const Invocation& inv);

// The read of the station address at slave 0, as read-plc-address sends it.
Request PlcAddrRead();

} // namespace cli
