// Frames in tests as they are printed and as the console shows them, with a CRC computed
// here, apart from the protocol core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// "01 03 00 00" as bytes.
Bytes Frame(const std::string& text);
// Bytes as the console renders them: "01 03 00 00 " (a blank after every byte).
std::string SpacedHex(const Bytes& bytes);
// The Modbus CRC, bit by bit, written apart from the protocol core's table, so that a frame a
// test builds does not take its CRC from the code under test. TestCrc.MatchesPrintedFrames
// checks it against printed frames.
unsigned TestCrc(const std::uint8_t* bytes, std::size_t length);
// Appends TestCrc, low byte first: for frames a test builds or that are too long to print.
Bytes WithTestCrc(Bytes bytes);
