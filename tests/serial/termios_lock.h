// Root can lock fields of a terminal's settings (TIOCSLCKTRMIOS): the driver then keeps them
// whatever is asked and says nothing, as a UART keeps a rate it cannot make. In a file of its
// own: the kernel's termios header and the C library's cannot meet.
#pragma once

// False (errno set) where the system does not let us: it takes CAP_SYS_ADMIN.
bool LockBaudRate(int fd);
bool LockStopBits(int fd);
void UnlockLine(int fd);
