// The options of the commands beyond the console's: identify --level, diagnose --data and
// raw --as-is. Kept apart from the line's options, which every command shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

struct FunctionOptions {
    std::optional<std::uint8_t> level; // --level: 1 basic, 2 regular, 3 extended
    std::optional<std::string> data;   // --data HEX: diagnose's query data
    bool asIs = false;                 // --as-is: raw sends its bytes without a CRC added
};

} // namespace cli
