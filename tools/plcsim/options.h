// Command line of the simulated controller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plcsim {

struct ExceptionRule {
    std::uint32_t address = 0;
    std::uint8_t code = 2; // illegal data address
};

struct Options {
    std::string device; // empty: open a pseudo-terminal pair
    int address = 1;    // station address, 1..247
    int baudCode = 0;   // 0 = 9600, 1 = 19200
    std::vector<ExceptionRule> exceptions;
    bool silent = false;
    int delayMs = 0;
    bool badCrc = false;
    int noise = 0;
    bool log = false;
};

enum class ParseOutcome { Run, Help, Error };

// Fills `options`; on Error, `error` says what was wrong.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The --help text, register map included.
const char* HelpText();

} // namespace plcsim
