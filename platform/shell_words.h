// A command line as a user pastes it into the system's shell: each word quoted so that the
// shell hands the program exactly that word. Both systems' rules are built on every machine.
#pragma once

#include "platform/platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// POSIX: a word of safe characters as it is, else in single quotes (' as '\''). Windows: the
// C runtime's rules for a program's arguments (double quotes, backslashes before a quote
// doubled), then every character cmd.exe would act on escaped with ^.
std::string ShellWord(std::string_view word, System system);
// The words joined by spaces, each as ShellWord gives it.
std::string ShellCommandLine(const std::vector<std::string>& words, System system);

} // namespace platform
