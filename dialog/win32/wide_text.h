// UTF-8 inside, UTF-16 at the Win32 API only.
#pragma once

#include <string>
#include <string_view>

namespace dlg {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace dlg
