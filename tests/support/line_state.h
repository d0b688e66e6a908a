// What a terminal line really is set to, read back from the driver.
#pragma once

#include <string>

struct LineState {
    int baud = 0;
    char parity = '?'; // N, O, E, M, S
    // The parity kind asked for, even where the driver dropped the parity bit itself
    // (a pty keeps PARODD and CMSPAR but clears PARENB): "none/even", "odd", "mark", "space".
    std::string parityKind;
    int dataBits = 0;
    int stopBits = 0;
};

// Throws std::runtime_error if the descriptor is no terminal.
LineState ReadLineState(int fd);
std::string Describe(const LineState& state); // "9600,N,8,1"
