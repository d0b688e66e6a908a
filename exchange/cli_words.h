// A request as the ravelin-cli words that send the same frame: the station option, the
// command and its arguments. The console's copy of its last command is made of these.
#pragma once

#include "exchange/request.h"

#include <optional>
#include <string>
#include <vector>

namespace exchange {

// "-a", "7", "read-registers", "0x0010", "4"; none for a request no cli command sends (a
// count of nothing, a station above 247). The address is the frame's: its low 16 bits.
std::optional<std::vector<std::string>> CliWords(const Request& request);

} // namespace exchange
