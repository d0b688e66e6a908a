#include "exchange/echo.h"

#include "exchange/outcome.h"
#include "hex/hex_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace exchange {

Echoed SplitEcho(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> received,
                 bool lineEchoes) {
    // Comparing the shorter length accepts a partial echo: of an 8-byte request, 3 matching bytes
    // are all echo with an empty reply, while 15 bytes split into 8 and 7.
    const std::size_t front = std::min(sent.size(), received.size());
    if (!lineEchoes || front == 0 ||
        !std::equal(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(front),
                    sent.begin()))
        return {{}, received};
    return {received.first(front), received.subspan(front)};
}

bool ShowsEcho(const Request& request, std::span<const std::uint8_t> received) {
    return ShowsEcho(request, BuildFrame(request), received);
}

bool ShowsEcho(const Request& request, const Frame& frame, std::span<const std::uint8_t> received) {
    const std::span<const std::uint8_t> sent = frame.sent();
    if (sent.empty() || received.size() < sent.size() ||
        !std::equal(sent.begin(), sent.end(), received.begin()))
        return false;
    // Judged as a reply, the request itself would have to be a correct one to be no echo.
    return Judge(request, frame, received).status != protocol::Status::Correct;
}

Outcome Judge(const Request& request, std::span<const std::uint8_t> received, bool lineEchoes) {
    return Judge(request, BuildFrame(request), received, lineEchoes);
}

Outcome Judge(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
              bool lineEchoes) {
    const Echoed parts = SplitEcho(frame.sent(), received, lineEchoes);
    Outcome o = Judge(request, frame, parts.reply);
    o.echo.assign(parts.echo.begin(), parts.echo.end());
    return o;
}

bool EchoFromEnvironment() {
    return EchoAskedByEnvironment().value_or(false);
}

std::optional<bool> EchoAskedByEnvironment() {
    const char* value = std::getenv("RAVELIN_ECHO");
    if (value == nullptr || *value == '\0' || std::strcmp(value, "0") == 0)
        return false;
    if (std::strcmp(value, "1") == 0)
        return true;
    return std::nullopt;
}

std::string EchoOnNetworkNote(const std::string& where) {
    return where + ": --echo does not apply: the echo of the serial side is the device "
                   "server's own; nothing is taken off the replies";
}

std::string EchoLine(std::span<const std::uint8_t> echo) {
    std::string line = "echo: ";
    for (const std::uint8_t byte : echo)
        line += FormatHexByteSpaced(byte);
    return line + "\r\n";
}

} // namespace exchange
