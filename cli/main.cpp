// ravelin-cli: the console's commands from a shell, over the same protocol core and serial
// component, for scripts and production lines. No Qt: the standard library, the link and the
// platform seam.
#include "cli/arguments.h"
#include "cli/messages.h"
#include "cli/profile_command.h"
#include "cli/program_io.h"
#include "cli/run.h"
#include "cli/text_out.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool AskOnTerminal(const std::string& question) {
    cli::Err() << cli::kProgram << ": " << question;
    cli::Err().flush();
    // One line of stdin, as std::getline takes it: false only at its end with nothing read.
    std::fflush(stdout);
    std::string answer;
    int c = std::getc(stdin);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = std::getc(stdin))
        answer += static_cast<char>(c);
    return answer == "y" || answer == "Y" || answer == "yes";
}

} // namespace

int main(int argc, char** argv) {
    cli::SetUpStandardStreams();
    const std::string program = cli::ProgramNameOf(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> args = cli::ArgumentsOf(argc, argv);
    const cli::ParseResult parsed = cli::WithProfileOptions(args, cli::ParseArguments(args));
    if (const auto* info = std::get_if<cli::Info>(&parsed)) {
        if (*info == cli::Info::Help)
            cli::Out() << cli::HelpText(program);
        else
            cli::Out() << program << " " << RAVELIN_VERSION << "\n";
        return 0;
    }
    if (const auto* error = std::get_if<cli::UsageError>(&parsed))
        return cli::Refuse(error->json, cli::kExitUsage, error->message);
    if (const auto& inv = std::get<cli::Invocation>(parsed); inv.command == "profile")
        return cli::ProfileCommand(inv);
    const cli::Confirm confirm = cli::InputIsTerminal() ? cli::Confirm(AskOnTerminal) : nullptr;
    return cli::Run(std::get<cli::Invocation>(parsed), confirm);
}
