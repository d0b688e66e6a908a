// Windows wants wide text, the rest of Ravelin speaks UTF-8: the conversions, and the
// environment read as UTF-8, for every Windows file of the seam.
#pragma once

#include <string>

namespace platform::win {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& wide);
// A variable of the environment; empty when it is unset or longer than Windows allows.
std::string Variable(const wchar_t* name);

} // namespace platform::win
