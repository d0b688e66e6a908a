// This process on Windows.
#include "platform/platform.h"

#include <filesystem>
#include <random>
#include <windows.h>

namespace platform {

long OwnProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

std::uint32_t RandomWord() {
    return std::random_device()();
}

namespace {

// The image's file name without folder and extension, in UTF-8.
std::string Stem(const wchar_t* path) {
    const std::wstring stem = std::filesystem::path(path).stem().wstring();
    // The first call measures and the second fills. The explicit length leaves the terminator out
    // of the count, so the string holds the name's bytes and no trailing zero.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, stem.c_str(), static_cast<int>(stem.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, stem.c_str(), static_cast<int>(stem.size()), name.data(),
                          size, nullptr, nullptr);
    return name;
}

} // namespace

std::string ProgramName(long pid) {
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return {};
    wchar_t path[MAX_PATH];
    // Counts characters, not bytes: the buffer's capacity going in, the path's length coming out.
    DWORD length = MAX_PATH;
    // The handle is closed before the result is looked at, so success and failure both release it.
    const BOOL ok = ::QueryFullProcessImageNameW(process, 0, path, &length);
    ::CloseHandle(process);
    return ok ? Stem(path) : std::string();
}

std::string ExecutableName() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported as the full buffer size, so MAX_PATH means a
    // truncated name and gives empty text.
    if (length == 0 || length == MAX_PATH)
        return {};
    return Stem(path);
}

System ThisSystem() {
    return System::Windows;
}

} // namespace platform
