#include "cli/messages.h"

#include "cli/text_out.h"
#include "journal/json_line.h"

#include <algorithm>

namespace cli {

std::string Echo(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool continuation = (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
        if (!continuation && characters++ == kEchoLength)
            return std::string(text.substr(0, at)) + "...";
    }
    return std::string(text);
}

std::string SaidLines(std::string_view text) {
    std::string said;
    std::size_t start = 0;
    do {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        said += std::string(kProgram) + ": ";
        said += text.substr(start, end - start);
        said += '\n';
        start = end + 1;
    } while (start < text.size());
    return said;
}

void Say(std::string_view text) {
    Err() << SaidLines(text);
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
