/*
 * Locks c_cflag bits of a terminal; each call replaces the whole mask, so locking stop bits
 * releases the rate and zero unlocks everything.
 */
#include "tests/serial/termios_lock.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace {

bool LockCflag(int fd, tcflag_t bits) {
    termios locked{};
    locked.c_cflag = bits;
    return ::ioctl(fd, TIOCSLCKTRMIOS, &locked) == 0;
}

} // namespace

bool LockBaudRate(int fd) {
    // The shifted copy covers the input speed.
    return LockCflag(fd, CBAUD | (CBAUD << IBSHIFT));
}

bool LockStopBits(int fd) {
    return LockCflag(fd, CSTOPB);
}

void UnlockLine(int fd) {
    LockCflag(fd, 0);
}
