// A reply judged as the console judges it: the same receive store pre-filled with 0xCC, the
// same check by operation, the same verdict and Read Data. No Qt.
#pragma once

#include "cli/commands.h"
#include "console/read_data.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

// As the console's receive store: one whole read of the input buffer. A reply is judged on
// its first kReplyStoreSize bytes, and no more of it is kept.
inline constexpr std::size_t kReplyStoreSize = 1024;

struct Outcome {
    std::uint8_t status = STATUS_NO_RESPONSE; // STATUS_*
    std::optional<std::uint8_t> exceptionCode;
    std::vector<ReadValue> values; // only those a correct reply carries
    std::string readData;          // the console's Read Data text ("R 0000 ：1000\t\r\n" ...)
};

Outcome Judge(const Request& request, const Bytes& response);

// 0 correct, 1 exception reply, 2 CRC error or a malformed reply, 3 no response.
int ExitStatus(std::uint8_t status);

// The verdict without its line break: "Correct!".
std::string Verdict(std::uint8_t status);

} // namespace cli
