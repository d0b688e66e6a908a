/*
 * Shapes what the program says on stderr, and the JSON object a refusal adds on stdout. Arguments
 * are escaped, then cut by Echo; SaidLines puts the program's name before each line, Say writes
 * and flushes the result, and Refuse builds on Say and hands the exit status back so that a caller
 * can return it directly.
 */
#include "cli/messages.h"

#include "cli/text_out.h"
#include "journal/json_line.h"

#include <algorithm>
#include <cstdio>

namespace cli {

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            // The longest escape, such as \x1B, takes four characters and the terminating null, so
            // eight bytes are enough.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else
            out += c;
    }
    return out;
}

bool HasControlCharacter(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

std::string Echo(std::string_view given) {
    const std::string text = Escaped(given);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut falls
        // before a lead byte. 64 letters come back whole; with 65 the loop stops at offset 64 and
        // adds the dots.
        const bool continuation = (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
        if (!continuation && characters++ == kEchoLength)
            return text.substr(0, at) + "...";
    }
    return text;
}

std::string SaidLines(std::string_view text) {
    std::string said;
    std::size_t start = 0;
    // The body runs once even for empty text, which gives one line with only the name. A final
    // newline adds no empty line: for "a\n" start becomes 2, the size, and the loop ends.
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
