// What came of a transaction: a received byte run judged against its request, once, for the
// console and ravelin-cli alike.
#pragma once

#include "exchange/read_data.h"
#include "exchange/record.h"
#include "exchange/request.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace exchange {

// One whole read of the serial input buffer: a reply is judged on its first kStoreSize bytes,
// and no more of it is kept.
inline constexpr std::size_t kStoreSize = 1024;
// What the store holds where no byte came: a reply shorter than expected is checked against
// it at the positions it lacks, which makes it a CRC error.
inline constexpr std::uint8_t kStoreFill = 0xCC;
using Store = std::array<std::uint8_t, kStoreSize>;

// Fills the store and copies the first bytes of `received` in; returns how many it took.
std::size_t TakeIntoStore(Store& store, std::span<const std::uint8_t> received);

struct Outcome {
    std::uint8_t status = STATUS_NO_RESPONSE; // STATUS_*
    std::optional<std::uint8_t> exceptionCode;
    std::string exceptionName;     // "illegal data address"; empty without a code
    std::vector<ReadValue> values; // the whole registers or bits a correct reply carries
    std::string verdict;           // "Correct!"
    std::string readData;          // as Read Data shows it: "R 0000 ：1000\t\r\n" ...
    std::string responseHex;       // "01 03 02 10 00 B4 44"
    std::string echoHex;           // on a line that echoes: the request as it came back
    Record record;                 // everything but command, port, device and settings
};

// The check of the protocol core, then the match against the request; no bytes at all is no
// response, whatever the check found.
Outcome Judge(const Request& request, std::span<const std::uint8_t> received);
// The same with the request's frame as built for it, which is not built again.
Outcome Judge(const Request& request, const Frame& frame, std::span<const std::uint8_t> received);
// The same on a line that may echo: the echo (exchange/echo.h) is taken off the front first
// and kept apart, and only what follows it is judged.
Outcome Judge(const Request& request, std::span<const std::uint8_t> received, bool lineEchoes);
Outcome Judge(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
              bool lineEchoes);

} // namespace exchange
