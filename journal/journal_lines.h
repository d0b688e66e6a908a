// What the journal records and the JSON line of each kind. Pure: the time is given.
#pragma once

#include "exchange/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace journal {

using Bytes = std::vector<std::uint8_t>;

// One value as Read Data shows it, and one request and what came of it.
using Value = exchange::RecordValue;
using Transaction = exchange::Record;

// "01 03 00 00"; empty for no bytes.
std::string HexText(const Bytes& bytes);
// Frames as a JSON array of their hex texts: ["02 03 02 00 07 BD 86", ...].
std::string HexListJson(const std::vector<Bytes>& frames);

// Each line ends in "\n". `time` is UTC, RFC 3339 with milliseconds.
std::string TransactionLine(std::string_view time, std::string_view source, std::string_view id,
                            const Transaction& transaction);
std::string LateLine(std::string_view time, std::string_view id, const Bytes& bytes);
std::string ErrorLine(std::string_view time, std::string_view source, std::string_view port,
                      std::string_view device, std::string_view message);
// The silences a master leaves that the user asked for: before each request (gap) and after
// a broadcast (turnaround), in milliseconds; none when not asked for.
struct OpenTiming {
    std::optional<int> gapMs;
    std::optional<int> turnaroundMs;
};

// `rs485` is the RS-485 direction asked for ("rts-on-send") and `rs485By` what switches it
// ("driver", "program", "none", "server"); both empty when none was asked for.
std::string OpenLine(std::string_view time, std::string_view source, std::string_view port,
                     std::string_view device, std::string_view settings,
                     std::string_view rs485 = {}, std::string_view rs485By = {},
                     const OpenTiming& timing = {});
std::string CloseLine(std::string_view time, std::string_view source, std::string_view port,
                      std::string_view device);

// The journal written again after `lost` lines could not be, the first of them at `since`.
std::string ResumedLine(std::string_view time, std::string_view source, std::int64_t lost,
                        std::string_view since);

} // namespace journal
