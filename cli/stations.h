// Station lists as -a takes them: "1,3,5:9" is 1, 3, 5, 6, 7, 8, 9, in the order given.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kHighestStation = 247;

// Decimal station addresses 0..247 and ranges FIRST:LAST (FIRST not above LAST), separated
// by commas; nothing when any item is not one.
std::optional<std::vector<int>> ParseStations(std::string_view text);

// The worse of two exit statuses: a correct read (0) is best, then a value outside its
// limit (5), an exception (1), a CRC error (2), no response (3); usage and port errors above
// them all.
int WorseExit(int a, int b);

} // namespace cli
