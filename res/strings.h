// The string table.
#pragma once

#include <string_view>

namespace res {

// Empty for an id the table does not hold (as the application title, which is left to
// the executable's name).
std::string_view LoadString(int id);

} // namespace res
