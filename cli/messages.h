// What ravelin-cli says on stderr: every line starts with its name, and an argument it
// repeats is cut, so that a mistyped megabyte does not come back whole. With --json the
// refusals of a run (bad usage, a port that cannot be used) are also one JSON line on stdout.
#pragma once

#include <string>
#include <string_view>

namespace cli {

inline constexpr const char* kProgram = "ravelin-cli";

// Exit statuses beside those of a reply (0..3).
inline constexpr int kExitUsage = 64;     // bad usage: nothing was sent
inline constexpr int kExitPortError = 74; // the port could not be used

// The longest part of an argument a message repeats, in characters.
inline constexpr std::size_t kEchoLength = 64;

// `text` as a message repeats it: escaped, then at most kEchoLength characters, cut on a
// character boundary and marked with "...".
std::string Echo(std::string_view text);
// Control characters as C escapes ("\n", "\x1B"), so that an argument never breaks a
// message's line.
std::string Escaped(std::string_view text);
bool HasControlCharacter(std::string_view text);

// "ravelin-cli: TEXT\n", each line of a text of several lines (a notice and the note after
// it) with the name before it.
std::string SaidLines(std::string_view text);
// SaidLines(text) on stderr.
void Say(std::string_view text);

// The JSON line of a refusal: {"status":"usage_error","message":TEXT}.
std::string RefusalJson(std::string_view status, std::string_view message);

// Says `message` and returns `exitStatus`; with `json` the refusal's JSON line goes to stdout
// as well (status "usage_error" for kExitUsage, "port_error" otherwise).
int Refuse(bool json, int exitStatus, const std::string& message);

} // namespace cli
