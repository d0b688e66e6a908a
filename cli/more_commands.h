// The commands of functions beyond the console's: mask-write (0x16), read-write (0x17),
// diagnose (0x08/00), raw (any frame) and the requests of identify (0x2B/0x0E), with their
// refusals; the rows are in the command table (cli/commands.cpp).
#pragma once

#include "cli/commands.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cli {

// The words of raw: one or more bytes each; a frame has at most 255.
inline constexpr std::size_t kMaxRawWords = 255;

BuildResult MakeMaskWrite(const Invocation& inv);
BuildResult MakeReadWrite(const Invocation& inv);
BuildResult MakeDiagnose(const Invocation& inv);
BuildResult MakeRaw(const Invocation& inv);

// The read of device identification `code` from `object` on, as identify sends it.
Request DeviceIdRead(const Invocation& inv, std::uint8_t code, std::uint8_t object);

// What a broadcast of mask-write, read-write or raw does to each device; empty for another.
std::string WhatMoreWrites(const Request& request);

// --level, --data and --as-is given to a command they are not for; none when all fit.
std::optional<std::string> FunctionOptionsRefusal(const Invocation& inv);

// Shared with the console's commands (cli/commands.cpp): `name "given" is not range`, and
// ADDR at `at` as hexadecimal or a reference of the command's table, else `error` set.
UsageError BadArgument(const char* command, const char* name, const std::string& given,
                       const char* range);
bool Address(const Invocation& inv, std::size_t at, std::int32_t& address, BuildResult& error);

} // namespace cli
