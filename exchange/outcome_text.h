// What the console and ravelin-cli show of an Outcome, written once so that both say the same:
// the verdict, Read Data, the reply in hexadecimal and the journal's record.
#pragma once

#include "exchange/outcome.h"
#include "exchange/record.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace exchange {

// "Correct!", without its line break.
std::string VerdictOf(const Outcome& outcome);
// As Read Data shows it: "R 0000 ：1000\t\r\n" per register, "M00: 1\r\n" per bit, "PLCAddr: 7",
// "9600bps"; empty for a write and for a reply that is not correct, but for Read PLC Address's
// label.
std::string ReadDataText(const Request& request, const Outcome& outcome);
// The reply as a line carries it: a framed reply's station and PDU with their CRC behind them,
// so that a reply reads the same whatever line it came on.
std::vector<std::uint8_t> ResponseFrame(const Outcome& outcome);
// The station and PDU of a framed reply with their CRC behind them: the same reply on a line.
std::vector<std::uint8_t> FramedAsRtu(std::span<const std::uint8_t> framed);
// ResponseFrame as "01 03 02 10 00 B4 44".
std::string ResponseHex(const Outcome& outcome);
// The echo as "01 03 ..."; empty on a line that gave none.
std::string EchoHex(const Outcome& outcome);
// "illegal data address"; empty for a reply that is not an exception.
std::string ExceptionNameOf(const Outcome& outcome);
// Everything of the journal's record but command, port, device and settings.
Record RecordOf(const Request& request, const Outcome& outcome);

} // namespace exchange
