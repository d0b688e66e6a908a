// The settings scan tries, in order: each baud rate of the code table and each parity.
#pragma once

namespace cli {

inline constexpr const char* kScanSettings[] = {"9600,N,8,1",  "9600,E,8,1",  "9600,O,8,1",
                                                "19200,N,8,1", "19200,E,8,1", "19200,O,8,1"};

} // namespace cli
