/*
 * Writes messages to stderr and, for a refusal with --json, one JSON line to stdout. Refuse hands
 * the exit status back for its caller to return.
 */
#include "cli/messages.h"

#include "cli/text_out.h"
#include "journal/json_line.h"

namespace cli {

std::string Echo(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool continuation = (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
        // UTF-8 continuation bytes are not counted, so the cut falls before a character's first
        // byte. Exactly 64 characters come back whole; a 65th brings the "...".
        if (!continuation && characters++ == kEchoLength)
            return std::string(text.substr(0, at)) + "...";
    }
    return std::string(text);
}

void Say(std::string_view text) {
    Err() << kProgram << ": " << text << '\n';
    Err().flush();
}

std::string RefusalJson(std::string_view status, std::string_view message) {
    return journal::JsonLine().string("status", status).string("message", message).finish(true);
}

int Refuse(bool json, int exitStatus, const std::string& message) {
    Say(message);
    if (json) {
        Out() << RefusalJson(exitStatus == kExitUsage ? "usage_error" : "port_error", message);
        Out().flush();
    }
    return exitStatus;
}

} // namespace cli
