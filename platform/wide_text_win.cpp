/*
 * Converts between UTF-8 and Windows wide text, and reads environment variables by passing the
 * wide value through the same conversion. Both directions call the system twice, first for the
 * size and then for the text.
 */
#include "platform/wide_text_win.h"

#include <windows.h>

namespace platform::win {

std::wstring Wide(const std::string& text) {
    // The system call treats a length of zero as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

std::string Variable(const wchar_t* name) {
    wchar_t value[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, value, 32768);
    // On success the length excludes the terminator, so it is at most 32767. A larger result is
    // the size needed, with nothing usable in the buffer.
    return length == 0 || length >= 32768 ? std::string() : Narrow(std::wstring(value, length));
}

} // namespace platform::win
