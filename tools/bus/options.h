// Command line of the simulated bus.
#pragma once

#include "link/line_settings.h"

#include <string>
#include <vector>

namespace bus {

struct Options {
    int ports = 3;
    LineSettings line; // 9600,N,8,1
    bool echo = false; // every writer hears its own bytes too
    int chunkMs = 0;   // 0: each byte as soon as it has crossed the line
    std::vector<int> chunkPorts; // 1-based; empty: every port
    bool log = false;
};

enum class ParseOutcome { Run, Help, Version, Error };

// Whether port `index` (0-based) gets its bytes in chunks.
bool Chunked(const Options& options, int index);

// Fills `options`; on Error, `error` says what was wrong.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error);

std::string HelpText(const std::string& program);

} // namespace bus
