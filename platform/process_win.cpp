// This process on Windows.
#include "platform/platform.h"

#include <filesystem>
#include <windows.h>

namespace platform {

long OwnProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

std::string ExecutableName() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return {};
    const std::wstring stem = std::filesystem::path(path).stem().wstring();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, stem.c_str(), static_cast<int>(stem.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, stem.c_str(), static_cast<int>(stem.size()), name.data(),
                          size, nullptr, nullptr);
    return name;
}

} // namespace platform
