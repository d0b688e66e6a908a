/*
 * Supplies the program's name, arguments and terminal check where argv and the streams can be used
 * as they are.
 */
#include "cli/program_io.h"

#include <unistd.h>

namespace cli {

std::string ProgramNameOf(const char* argv0) {
    const std::string path = argv0 != nullptr && *argv0 ? argv0 : "ravelin-cli";
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    // With argc 0 both ends are argv, giving an empty list.
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void SetUpStandardStreams() {}

bool InputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

} // namespace cli
