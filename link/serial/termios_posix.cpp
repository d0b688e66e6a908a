/*
 * Edits a serial line's kernel settings, carried between calls as plain bytes in a Snapshot. Read
 * fills a snapshot from a descriptor, MakeRaw and the setters change it in memory alone, and
 * nothing reaches the driver until Write sends it back. Each of them unpacks a termios2, alters
 * its own bits and packs it again, so between Read and Write they may run in any order, and the
 * bits none of them names stay as the driver gave them. SettingsOf turns a snapshot back into
 * LineSettings.
 */
#include "link/serial/termios_posix.h"

#include <asm/termbits.h>
#include <cstring>
#include <sys/ioctl.h>

namespace posix_termios {
namespace {

// Get and Put copy sizeof(termios2) bytes, so a struct larger than the array would be read and
// written past its end; the build stops here instead.
static_assert(sizeof(termios2) <= sizeof(Snapshot::bytes));

termios2 Get(const Snapshot& snapshot) {
    termios2 tio{};
    std::memcpy(&tio, snapshot.bytes.data(), sizeof tio);
    return tio;
}

void Put(Snapshot& snapshot, const termios2& tio) {
    std::memcpy(snapshot.bytes.data(), &tio, sizeof tio);
}

struct Rate {
    int baud;
    unsigned code;
};
// The rates with a code of their own; any other goes by number (BOTHER).
constexpr Rate kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

} // namespace

// On failure `into` keeps what it held, since Put runs only after the ioctl has succeeded.
bool Read(int fd, Snapshot& into) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    Put(into, tio);
    return true;
}

// TCSETS2 takes effect at once: it neither waits for queued output to go out nor drops received
// input.
bool Write(int fd, const Snapshot& snapshot) {
    const termios2 tio = Get(snapshot);
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

void MakeRaw(Snapshot& snapshot) {
    termios2 tio = Get(snapshot);
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_iflag |= IGNPAR;
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    // CLOCAL keeps a missing carrier signal from counting as a hang-up; CREAD turns the receiver
    // on.
    tio.c_cflag |= CLOCAL | CREAD;
    // At least one byte per read: with O_NONBLOCK an empty line answers EAGAIN, so a read of
    // 0 bytes is the hang-up alone.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    Put(snapshot, tio);
}

void SetBaud(Snapshot& snapshot, int baud) {
    termios2 tio = Get(snapshot);
    // BOTHER makes the kernel take the rate from c_ospeed. 9600 finds its row and becomes B9600;
    // 250000 has none and stays BOTHER with 250000 in the speed fields.
    unsigned code = BOTHER;
    for (const Rate& rate : kRates)
        if (rate.baud == baud)
            code = rate.code;
    // The input rate follows the output rate (no input code of its own).
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= code;
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    Put(snapshot, tio);
}

void SetParity(Snapshot& snapshot, char parity) {
    termios2 tio = Get(snapshot);
    // The cases below only set bits, so the old parity has to go first; 'N', like any letter not
    // listed, then leaves parity off.
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    switch (parity) {
    case 'O':
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        tio.c_cflag |= PARENB;
        break;
    case 'M': // stick parity: the bit is always 1
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S': // stick parity: the bit is always 0
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    Put(snapshot, tio);
}

void SetDataBits(Snapshot& snapshot, int dataBits) {
    termios2 tio = Get(snapshot);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    // CSIZE is a field of several bits, hence cleared before the new code is put in. Any count
    // other than 5, 6 or 7 gives 8.
    tio.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    Put(snapshot, tio);
}

void SetStopBits(Snapshot& snapshot, int stopBits) {
    termios2 tio = Get(snapshot);
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    else
        tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    Put(snapshot, tio);
}

LineSettings SettingsOf(const Snapshot& snapshot) {
    const termios2 tio = Get(snapshot);
    LineSettings settings;
    const unsigned code = tio.c_cflag & CBAUD;
    // With BOTHER the number itself counts, so 250000 reads back as 250000. A code that is neither
    // BOTHER nor in the table gives 0.
    settings.baud = code == BOTHER ? static_cast<int>(tio.c_ospeed) : 0;
    for (const Rate& rate : kRates)
        if (rate.code == code)
            settings.baud = rate.baud;
    // Without PARENB the other two bits have no say: PARODD alone still reads as 'N'.
    const tcflag_t parity = tio.c_cflag & (PARENB | PARODD | CMSPAR);
    settings.parity = !(parity & PARENB)              ? 'N'
                      : parity == (PARENB | PARODD)   ? 'O'
                      : parity == PARENB              ? 'E'
                      : parity == (PARENB | CMSPAR | PARODD) ? 'M'
                      : parity == (PARENB | CMSPAR)   ? 'S'
                                                      : '?';
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        settings.dataBits = 5;
        break;
    case CS6:
        settings.dataBits = 6;
        break;
    case CS7:
        settings.dataBits = 7;
        break;
    default:
        settings.dataBits = 8;
        break;
    }
    settings.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return settings;
}

} // namespace posix_termios
