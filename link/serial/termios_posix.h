// The line's settings as the kernel holds them (termios2), so that any baud rate can be asked
// for by number. In a file of its own: the kernel's header and the C library's <termios.h>
// cannot meet in one translation unit.
#pragma once

#include "link/line_settings.h"

#include <array>
#include <cstdint>

namespace posix_termios {

// A copy of the driver's termios2, to change and write back, or to put back as it was.
struct Snapshot {
    alignas(8) std::array<std::uint8_t, 64> bytes{};
};

// The system's error code in errno when these fail.
bool Read(int fd, Snapshot& into);
bool Write(int fd, const Snapshot& snapshot);

// Raw bytes both ways: no echo, no line editing, no translation, no flow control, modem lines
// ignored; a read without data says "would block" rather than 0, which then means a hang-up.
void MakeRaw(Snapshot& snapshot);

// One field at a time, so that a driver that refuses one can be told which.
void SetBaud(Snapshot& snapshot, int baud);
void SetParity(Snapshot& snapshot, char parity); // N, O, E, M, S
void SetDataBits(Snapshot& snapshot, int dataBits);
void SetStopBits(Snapshot& snapshot, int stopBits);

// What a snapshot says; parity '?' for a combination of bits that none of the five sets.
LineSettings SettingsOf(const Snapshot& snapshot);

} // namespace posix_termios
