// termios2 gives the real baud, custom rates included; it cannot share a file with <termios.h>.
#include "tests/support/line_state.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// Declared by hand with glibc's signature; the variadic part takes the termios2 pointer.
extern "C" int ioctl(int fd, unsigned long request, ...);

LineState ReadLineState(int fd) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        throw std::runtime_error(std::string("TCGETS2: ") + std::strerror(errno));
    LineState state;
    // The field holds the rate as a plain number, not as a B constant.
    state.baud = static_cast<int>(tio.c_ospeed);
    // The size is a field of several bits, so it is masked and compared as a whole.
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        state.dataBits = 5;
        break;
    case CS6:
        state.dataBits = 6;
        break;
    case CS7:
        state.dataBits = 7;
        break;
    default:
        state.dataBits = 8;
        break;
    }
    state.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    // Read without regard to PARENB, unlike the parity letter below: a pty asked for mark parity
    // gives "mark" here and 'N' there.
    if (tio.c_cflag & CMSPAR)
        state.parityKind = (tio.c_cflag & PARODD) ? "mark" : "space";
    else
        state.parityKind = (tio.c_cflag & PARODD) ? "odd" : "none/even";
    if (!(tio.c_cflag & PARENB))
        state.parity = 'N';
    else if (tio.c_cflag & CMSPAR)
        state.parity = (tio.c_cflag & PARODD) ? 'M' : 'S';
    else
        state.parity = (tio.c_cflag & PARODD) ? 'O' : 'E';
    return state;
}

std::string Describe(const LineState& state) {
    // The leading to_string makes this string concatenation, so the parity char is appended as a
    // letter.
    return std::to_string(state.baud) + "," + state.parity + "," + std::to_string(state.dataBits) +
           "," + std::to_string(state.stopBits);
}
