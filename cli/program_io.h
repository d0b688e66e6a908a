// What the program takes from and gives to its system: its name and arguments as UTF-8, its
// standard streams, whether a person is at the keyboard. On Windows the arguments come from
// the wide command line and the output is written as is (no CR added), so a script sees the
// same bytes on both systems.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The name to show in help and version text: argv[0] without its folder (and ".exe").
std::string ProgramNameOf(const char* argv0);
// The arguments after the program's name, in UTF-8.
std::vector<std::string> ArgumentsOf(int argc, char** argv);
// Output and error streams as the program writes them, UTF-8 on a console.
void SetUpStandardStreams();
bool InputIsTerminal();

} // namespace cli
