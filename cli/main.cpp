// ravelin-cli: the console's commands from a shell, over the same protocol core and serial
// component, for scripts and production lines. No Qt: the standard library, the link and the
// platform seam.
#include "cli/arguments.h"
#include "cli/messages.h"
#include "cli/run.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ProgramName(const char* argv0) {
    const std::string path = argv0 != nullptr && *argv0 ? argv0 : "ravelin-cli";
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AskOnTerminal(const std::string& question) {
    std::cerr << cli::kProgram << ": " << question << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

} // namespace

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ParseResult parsed = cli::ParseArguments(args);
    if (const auto* info = std::get_if<cli::Info>(&parsed)) {
        if (*info == cli::Info::Help)
            std::cout << cli::HelpText(program);
        else
            std::cout << program << " " << RAVELIN_VERSION << "\n";
        return 0;
    }
    if (const auto* error = std::get_if<cli::UsageError>(&parsed))
        return cli::Refuse(error->json, cli::kExitUsage, error->message);
    const cli::Confirm confirm = isatty(STDIN_FILENO) ? cli::Confirm(AskOnTerminal) : nullptr;
    return cli::Run(std::get<cli::Invocation>(parsed), confirm);
}
