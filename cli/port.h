// The serial line of ravelin-cli: the console's serial component, opened by COM name or
// device path, and one transaction that returns as soon as its reply is complete.
#pragma once

#include "cli/commands.h"
#include "serial/ms_comm.h"

#include <string>

namespace cli {

// 1..255 for "COM1".."COM255" (any case), 0 for anything else (a device path).
int ComNumber(const std::string& name);

class Port {
public:
    // Every failure throws SerialError with the component's own message.
    void open(const std::string& name, const std::string& settings);
    void applySettings(const std::string& settings);
    std::string device() const { return comm_.devicePath(); }
    // What to know before using the port ("/dev/ttyS0 is this machine's console"), or empty.
    std::string warning() const { return comm_.portTarget().warning; }

    // Sends the request and takes bytes until the reply is complete (the expected length
    // with a good CRC, or a 5-byte exception reply) or `waitMs` have passed; keeps the first
    // kReplyStoreSize bytes of what came.
    Bytes transact(const Bytes& request, const ExchangeInfo& info, int waitMs,
                   long long& elapsedMs);

private:
    CMSComm comm_;
};

} // namespace cli
