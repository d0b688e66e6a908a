/*
 * Supplies the program's name, arguments and streams on Windows, where text must be converted from
 * UTF-16 and the streams taken out of text mode. Both conversions and the console's code page
 * agree on UTF-8.
 */
#include "cli/program_io.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace cli {
namespace {

std::string Utf8(const wchar_t* text) {
    // Length -1 makes the size include the terminating null: "abc" gives 4, an empty text 1 and a
    // failure 0.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    // Drops the null that the second call wrote, so "abc" ends with size 3.
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

bool EndsWithExe(const std::string& name) {
    if (name.size() < 4)
        return false;
    // Lowered by hand for A to Z only, so the locale plays no part and "TOOL.EXE" matches.
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".exe";
}

} // namespace

std::string ProgramNameOf(const char* argv0) {
    std::string path = argv0 != nullptr && *argv0 ? argv0 : "ravelin-cli";
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string::npos)
        path = path.substr(slash + 1);
    if (EndsWithExe(path))
        path.resize(path.size() - 4);
    return path;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    // argv is in the ANSI code page, which cannot hold every name: the wide line can.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv + (argc > 0 ? 1 : 0), argv + argc};
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8(wide[i]));
    // The strings and their pointer array are one block, so one LocalFree after the copies is
    // enough.
    LocalFree(wide);
    return args;
}

void SetUpStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

bool InputIsTerminal() {
    // _isatty is true for NUL too; a console handle has a console mode.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

} // namespace cli
