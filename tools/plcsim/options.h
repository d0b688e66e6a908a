// Command line of the simulated controller: one table row per option gives the parser and
// the help text.
#pragma once

#include "identity.h"
#include "line.h"
#include "values/register_map.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plcsim {

struct ExceptionRule {
    std::uint32_t address = 0;
    std::uint8_t code = 2; // illegal data address
};

// A fault shapes the reply bytes before they go out; an empty reply is not sent.
using Fault = std::function<void(std::vector<std::uint8_t>& reply)>;

struct Options {
    std::string device; // empty: open a pseudo-terminal pair
    int address = 1;    // station address, 1..247
    int baudCode = 0;   // 0 = 9600, 1 = 19200; any 16-bit value is stored
    LineSpeed line;     // the device's own line: frame gap, and silence at another speed
    bool lineGiven = false;
    bool fixedAddress = false; // writes to 0x4D00 are answered, the address stays
    std::vector<ExceptionRule> exceptions;
    std::vector<Fault> faults; // in command-line order
    int delayMs = 0;
    bool log = false;
    bool echo = false; // every frame comes back before the answer, as on an echoing line
    std::string tcpHost = "127.0.0.1"; // with --tcp: where it listens for Modbus TCP
    int tcpPort = -1;                  // -1: serve a serial line; 0: any free port
    std::string mapFile;               // --map: serve this register map's points alone
    values::RegisterMap map;
    Identity identity; // --identity, --identity-per-reply: device identification (0x2B/0x0E)
};

enum class ParseOutcome { Run, Help, Version, Error };

// Fills `options`; on Error, `error` says what was wrong.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The --help text, register map included, for the program called `program`.
std::string HelpText(const std::string& program);

} // namespace plcsim
