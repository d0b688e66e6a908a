#include "cli/port.h"

#include "cli/outcome.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace cli {

int ComNumber(const std::string& name) {
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number >= 1 && number <= 255 && name[3] != '0' ? number : 0;
}

void Port::open(const std::string& name, const std::string& settings) {
    if (const int number = ComNumber(name); number != 0)
        comm_.SetCommPort(static_cast<short>(number));
    else
        comm_.SetDevicePath(name);
    comm_.SetSettings(settings);
    comm_.SetInBufferSize(static_cast<short>(kReplyStoreSize));
    comm_.SetInputMode(comInputModeBinary);
    comm_.SetPortOpen(true);
}

void Port::applySettings(const std::string& settings) {
    comm_.SetSettings(settings);
}

Bytes Port::transact(const Bytes& request, const ExchangeInfo& info, int waitMs,
                     long long& elapsedMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(waitMs);
    comm_.SetInBufferCount(0); // stale bytes are no part of this reply
    comm_.SetOutput(request);
    Bytes reply;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        if (!comm_.WaitForInput(static_cast<int>(left)))
            continue;
        const std::vector<std::uint8_t> input = comm_.GetInput();
        // A babbling device may send for the whole wait: what is past the store is not kept.
        const std::size_t room = kReplyStoreSize - std::min(reply.size(), kReplyStoreSize);
        reply.insert(reply.end(), input.begin(),
                     input.begin() + static_cast<std::ptrdiff_t>(std::min(room, input.size())));
        if (IsReplyComplete(reply, info))
            break;
    }
    elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return reply;
}

} // namespace cli
