// The protocol tests' receive stores, and ExpectedReply as a failing check prints it. Frames are
// written as they are printed ("01 03 00 00 00 0A C5 CD") with tests/support/frame_text.h.
#pragma once

#include "protocol/modbus_rtu.h"
#include "tests/support/frame_text.h"

#include <cstdint>
#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const ExpectedReply& info) {
    return out << "{" << int{info.expectedLength} << ", 0x" << std::hex << int{info.exceptionCode}
               << std::dec << ", " << int{info.requestLength} << "}";
}

// The console's receive store holds 1024 bytes; a bounds test takes a smaller one, so that a
// reply's positions can reach past its end.
inline constexpr std::size_t kConsoleStore = 1024;
inline constexpr std::size_t kSmallStore = 128;

// A receive store as the console fills it: 0xCC throughout, the reply copied to its start.
inline Bytes ReceiveStore(const Bytes& reply, std::size_t size = kConsoleStore) {
    Bytes store(size, 0xCC);
    for (std::size_t i = 0; i < reply.size() && i < size; ++i) {
        store[i] = reply[i];
    }
    return store;
}

inline constexpr std::uint8_t kUntouched = 0xA5;
