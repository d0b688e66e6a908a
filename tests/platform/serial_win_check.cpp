// The Win32 serial line under wine, COM1 mapped to a pseudo-terminal with a libmodbus slave
// (station 1, register a = 0x3000 + a) on the far end. No GoogleTest there: each check prints
// what broke and the exit code says whether any did. The frames are literal bytes.
#include "link/serial/serial_win.h"

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = Link::Clock;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok)
        ++failures;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The message of what `step` threw, or empty when it threw nothing.
template <typename Step>
std::string Refusal(Step step) {
    try {
        step();
    } catch (const SerialError& error) {
        return error.what();
    }
    return {};
}

// How long a reply may take to come in: a whole reply ends the wait at once, so only a
// missing one waits this long, and a loaded machine (wine and the peer on two busy cores)
// may take well over the line's own time.
constexpr auto kReplyWait = std::chrono::seconds(5);

std::string Hex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", byte);
        text += two;
    }
    return text.empty() ? "nothing" : text.substr(0, text.size() - 1);
}

// Sends `request` and takes bytes until `reply` is complete or kReplyWait has passed:
// the reply must be those bytes exactly, else the check says what came.
void CheckReply(Link& link, const Bytes& request, const Bytes& reply, const std::string& what) {
    link.write(request, Clock::now() + std::chrono::seconds(1));
    Bytes got;
    const auto deadline = Clock::now() + kReplyWait;
    while (got.size() < reply.size() && link.waitReadable(deadline))
        link.take(got, 1024);
    Check(got == reply, got == reply ? what : what + " (came: " + Hex(got) + ")");
}

DCB StateOf(const Link& link) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ::GetCommState(reinterpret_cast<HANDLE>(link.watchHandle()), &dcb);
    return dcb;
}

DWORD QueuedIn(const Link& link) {
    DWORD errors = 0;
    COMSTAT status{};
    ::ClearCommError(reinterpret_cast<HANDLE>(link.watchHandle()), &errors, &status);
    return status.cbInQue;
}

const Bytes kReadTen = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
const Bytes kTenRegisters = {0x01, 0x03, 0x14, 0x30, 0x00, 0x30, 0x01, 0x30, 0x02, 0x30,
                             0x03, 0x30, 0x04, 0x30, 0x05, 0x30, 0x06, 0x30, 0x07, 0x30,
                             0x08, 0x30, 0x09, 0xFE, 0xD5};
const Bytes kReadTwoAtFive = {0x01, 0x03, 0x00, 0x05, 0x00, 0x02, 0xD4, 0x0A};
const Bytes kTwoRegisters = {0x01, 0x03, 0x04, 0x30, 0x05, 0x30, 0x06, 0x71, 0x30};
const Bytes kStationNine = {0x09, 0x03, 0x00, 0x00, 0x00, 0x01, 0x85, 0x42};
const Bytes kStationNineAnswers = {0x09, 0x03, 0x02, 0x00, 0x00, 0x59, 0x85};

void OpenFailures() {
    Win32SerialLink missing("COM200");
    const std::string noPort = Refusal([&] { missing.open({}); });
    Check(Contains(noPort, "COM200: no such port ("), "a missing port: " + noPort);
    Check(!missing.isOpen(), "a failed open leaves the line closed");
    const std::string closed = Refusal([&] { missing.write(kReadTen, Clock::now()); });
    Check(closed == "COM200: port is not open", "a write on a closed line: " + closed);
    // Windows refuses a port another program holds with access denied; wine does not hold
    // ports exclusively, so COM2 leads to a folder, which the system refuses the same way.
    Win32SerialLink denied("COM2");
    const std::string held = Refusal([&] { denied.open({}); });
    Check(Contains(held, "COM2: in use by another program ("), "access denied: " + held);
    // COM3 is mapped to a device path with nothing there: wine opens the name, and the
    // first call of the COMM API on it fails.
    Win32SerialLink nothing("COM3");
    const std::string gone = Refusal([&] { nothing.open({}); });
    Check(Contains(gone, "COM3: no such port (not a serial device: "),
          "a COM name that leads nowhere: " + gone);
    Check(!nothing.isOpen(), "and its line stays closed");
}


void Frames(Win32SerialLink& link) {
    CheckReply(link, kReadTen, kTenRegisters, "read of 10 registers: the slave's 25 bytes exactly");
    // The slave takes the frame after a request to another station for that station's
    // answer and ignores it, as on a bus, but waits for it only its response timeout (0.5 s):
    // an answer sent later, as after the silent wait below on a loaded machine, is read as
    // a request and swallows the first byte of the next one. So station 9's answer follows
    // its request in the same write, as it would follow it on the line.
    Bytes toNine = kStationNine;
    toNine.insert(toNine.end(), kStationNineAnswers.begin(), kStationNineAnswers.end());
    link.write(toNine, Clock::now() + std::chrono::seconds(1));
    Check(!link.waitReadable(Clock::now() + std::chrono::milliseconds(300)),
          "a silent line: waitReadable ends at its deadline with nothing");
    Bytes none;
    Check(link.take(none, 1024) == 0 && none.empty(), "take on a silent line returns at once");
}

// Both RS-485 modes on the pty behind COM1: what wine's driver takes of RTS_CONTROL_TOGGLE
// and of EscapeCommFunction is said, never an error, and the frames are those without.
void Rs485(Win32SerialLink& plain) {
    plain.close();
    for (const Rs485Mode mode : {Rs485Mode::RtsOnSend, Rs485Mode::RtsAfterSend}) {
        const std::string name = Rs485ModeName(mode);
        Win32SerialLink link("COM1", mode);
        const std::string opened = Refusal([&] { link.open({9600, 'N', 8, 1}); });
        Check(opened.empty(), name + ": COM1 opens: " + opened);
        if (!opened.empty())
            continue;
        const Rs485State state = link.rs485();
        const std::string note = Rs485Note("COM1", state);
        Check(state.mode == mode && !note.empty(), name + ": Open says " + note);
        Check(state.control == Rs485Control::Driver || !state.driverRefusal.empty(),
              name + ": a refused toggle says why");
        if (state.control == Rs485Control::Driver)
            Check(StateOf(link).fRtsControl == RTS_CONTROL_TOGGLE, name + ": the toggle held");
        else if (state.control == Rs485Control::Program)
            Check(StateOf(link).fRtsControl ==
                      (mode == Rs485Mode::RtsOnSend ? RTS_CONTROL_DISABLE : RTS_CONTROL_ENABLE),
                  name + ": RTS between sends in the DCB");
        CheckReply(link, kReadTen, kTenRegisters, name + ": the frames are unchanged");
        link.close();
    }
    const std::string reopened = Refusal([&] { plain.open({9600, 'N', 8, 1}); });
    Check(reopened.empty(), "COM1 opens again without RS-485: " + reopened);
    Check(StateOf(plain).fRtsControl == RTS_CONTROL_ENABLE, "RTS on as ever without it");
}

void Discard(Win32SerialLink& link) {
    link.write(kReadTen, Clock::now() + std::chrono::seconds(1));
    const auto deadline = Clock::now() + kReplyWait;
    while (QueuedIn(link) < kTenRegisters.size() && Clock::now() < deadline)
        ::Sleep(1); // the reply is still coming in
    Check(QueuedIn(link) == kTenRegisters.size(), "the whole reply waits in the driver");
    // waitReadable holds a byte of its own now: discardInput must drop that one too.
    Check(link.waitReadable(Clock::now() + kReplyWait), "the reply is readable");
    link.discardInput();
    Bytes after;
    Check(link.take(after, 1024) == 0, "discardInput drops the waiting reply");
    Check(!link.waitReadable(Clock::now() + std::chrono::milliseconds(200)),
          "and nothing of it comes later");
}

void Settings(Win32SerialLink& link) {
    // A pty takes no parity (wine's tcsetattr fails there): speed and stop bits show.
    link.apply({19200, 'N', 8, 2});
    const DCB set = StateOf(link);
    Check(set.BaudRate == 19200, "19200 baud reaches the DCB");
    Check(set.StopBits == TWOSTOPBITS, "two stop bits reach the DCB");
    Check(!set.fOutxCtsFlow && !set.fOutX && !set.fInX && set.fBinary, "no flow control, binary");
    Check(set.Parity == NOPARITY && set.ByteSize == 8, "no parity, 8 data bits");
    CheckReply(link, kReadTwoAtFive, kTwoRegisters,
               "a read after the change: the slave's 9 bytes exactly");
    const std::string parity = Refusal([&] { link.apply({9600, 'X', 8, 1}); });
    Check(Contains(parity, "COM1: the port refuses parity \"X\""), "parity X: " + parity);
    const std::string bits = Refusal([&] { link.apply({9600, 'N', 9, 1}); });
    Check(Contains(bits, "COM1: the port refuses data bits \"9\""), "9 data bits: " + bits);
    Check(StateOf(link).BaudRate == 19200, "a refused setting leaves the line as it was");
    Check(link.isOpen() && link.lost().empty(), "a refused setting does not lose the line");
}

// The script sees the line, has the peer stop reading and then makes `flag`: a write the
// line cannot take ends at its deadline, and the line stays usable.
void WriteTimeout(Win32SerialLink& link, const std::string& flag) {
    std::printf("STOP READING\n");
    std::fflush(stdout);
    const std::string path = "Z:" + flag;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && Clock::now() < deadline)
        ::Sleep(10);
    const Bytes flood(1 << 20, 0x55);
    const std::string timedOut = Refusal(
        [&] { link.write(flood, Clock::now() + std::chrono::milliseconds(300)); });
    Check(Contains(timedOut, "COM1: the write timed out (") &&
              Contains(timedOut, " of 1048576 bytes sent)"),
          "a write nobody takes ends at its deadline: " + timedOut);
    Check(link.isOpen() && link.lost().empty(), "a timed-out write does not lose the line");
}

// The script sees this line, has the peer report the line's settings and close its end.
void HangUp(Win32SerialLink& link) {
    std::printf("HANG UP\n");
    std::fflush(stdout);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string reason;
    while ((reason = link.lost()).empty() && Clock::now() < deadline)
        ::Sleep(10);
    Check(Contains(reason, "COM1: the port is gone ("), "a hang-up is a loss: " + reason);
    const std::string after = Refusal([&] { link.write(kReadTen, Clock::now()); });
    Check(after == reason, "every call after the loss says so: " + after);
    Check(link.isOpen(), "the lost line stays open until close");
    link.close();
    Check(!link.isOpen() && link.lost().empty(), "close ends the loss");
}

} // namespace

int main(int argc, char** argv) {
    OpenFailures();
    Win32SerialLink link("COM1");
    const std::string opened = Refusal([&] { link.open({9600, 'N', 8, 1}); });
    Check(opened.empty(), "COM1 opens: " + opened);
    if (!opened.empty()) {
        std::printf("%d failure(s)\n", failures + 1);
        return 1;
    }
    Bytes early;
    Check(QueuedIn(link) == 0 && link.take(early, 1024) == 0,
          "what the peer sent before the open is discarded");
    const DCB dcb = StateOf(link);
    Check(dcb.BaudRate == 9600 && dcb.ByteSize == 8 && dcb.StopBits == ONESTOPBIT,
          "9600,N,8,1 on open");
    Check(link.name() == "COM1" && link.watchHandle() != -1, "the line names itself");
    Frames(link);
    Rs485(link);
    Discard(link);
    Settings(link);
    Check(link.lost().empty() && link.overruns() == 0, "no loss and no overrun");
    // The line stays at 19200 with two stop bits for the peer to report, then hangs up.
    if (argc > 1)
        WriteTimeout(link, argv[1]);
    HangUp(link);
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
