// The messages of a failed transfer; the same on every backend.
#pragma once

#include <string>

namespace dlg {

inline constexpr const char* kMessageNotInteger = "Please enter an integer.";
// "Please enter an integer between <min> and <max>."
std::string RangeMessage(long long min, long long max);

} // namespace dlg
