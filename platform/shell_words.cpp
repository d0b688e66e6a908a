#include "platform/shell_words.h"

namespace platform {
namespace {

bool PosixSafe(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           std::string_view("_-+./:,=@%").find(c) != std::string_view::npos;
}

std::string PosixWord(std::string_view word) {
    bool safe = !word.empty();
    for (const char c : word)
        safe = safe && PosixSafe(c);
    if (safe)
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How CommandLineToArgvW and the C runtime split a command line, backwards.
std::string RuntimeWord(std::string_view word) {
    if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(word);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each stands for two.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\'); // before the closing quote
    return quoted + "\"";
}

// cmd.exe reads the line before the program does: a caret makes the next character plain,
// quotes included, so its quoting state never depends on the runtime's. A caret before each %
// also ends every %NAME% in "^", a name nobody has, so the prompt expands none.
std::string CmdEscaped(const std::string& line) {
    std::string escaped;
    for (const char c : line) {
        if (std::string_view("()%!^\"<>&|").find(c) != std::string_view::npos)
            escaped += '^';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string ShellWord(std::string_view word, System system) {
    return system == System::Windows ? CmdEscaped(RuntimeWord(word)) : PosixWord(word);
}

std::string ShellCommandLine(const std::vector<std::string>& words, System system) {
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + ShellWord(word, system);
    return line;
}

} // namespace platform
