#include "link/serial/serial_win.h"

#include <algorithm>
#include <chrono>
#include <windows.h>

namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// The system's own words for an error, without the full stop and line break it ends with.
std::string SystemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = n != 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' ||
                             text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    const std::string number = "error " + std::to_string(code);
    return text.empty() ? number : Narrow(text) + ", " + number;
}

// What helps the user, then the system's reason.
std::string OpenFailure(const std::string& port, DWORD code) {
    std::string advice = "cannot open the port";
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        advice = "no such port";
        break;
    case ERROR_ACCESS_DENIED:     // Windows: another process has it
    case ERROR_SHARING_VIOLATION: // wine: another open of this prefix has it
        advice = "in use by another program";
        break;
    default:
        break;
    }
    return port + ": " + advice + " (" + SystemText(code) + ")";
}

// Milliseconds left until `deadline`, for the wait functions: 0 when it has passed.
DWORD MsUntil(Link::Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Link::Clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count(), 0, INFINITE - 1));
}

BYTE ParityCode(char letter) {
    switch (letter) {
    case 'O':
        return ODDPARITY;
    case 'E':
        return EVENPARITY;
    case 'M':
        return MARKPARITY;
    case 'S':
        return SPACEPARITY;
    default:
        return NOPARITY;
    }
}

// Raw bytes both ways: no flow control, no character substitution, and an error on the
// line never stops the I/O until someone clears it.
void MakeRaw(DCB& dcb, DWORD rtsControl) {
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = rtsControl & 3u; // a two-bit field
    dcb.fAbortOnError = FALSE;
}

HANDLE Native(void* handle) {
    return static_cast<HANDLE>(handle);
}

} // namespace

Win32SerialLink::Win32SerialLink(std::string port, Rs485Mode rs485)
    : port_(std::move(port)), rs485Mode_(rs485), rtsControl_(RTS_CONTROL_ENABLE) {}

Win32SerialLink::~Win32SerialLink() {
    close();
}

std::string Win32SerialLink::path() const {
    // "\\.\" reaches COM10 and up, which the bare name does not.
    return port_.rfind("\\\\", 0) == 0 ? port_ : "\\\\.\\" + port_;
}

void Win32SerialLink::open(const LineSettings& settings) {
    close();
    const HANDLE handle = ::CreateFileW(Wide(path()).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw SerialError(OpenFailure(port_, ::GetLastError()));
    // A name may open something that is no serial port (wine: a COM name whose device path
    // has nothing there); the COMM API is the test.
    DCB probe{};
    probe.DCBlength = sizeof probe;
    if (!::GetCommState(handle, &probe)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(handle);
        throw SerialError(port_ + ": no such port (not a serial device: " + SystemText(code) + ")");
    }
    handle_ = handle;
    readEvent_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    writeEvent_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    try {
        if (!readEvent_ || !writeEvent_)
            fail("cannot open the port");
        ::SetupComm(handle, 4096, 4096); // a size the driver may round; no failure of ours
        setReadTimeout(true);
        apply(settings);
        startDirection();
        // What the device sent before the port was ours is not ours to read.
        if (!::PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
            fail("cannot discard the port's input");
        (void)queued(); // clears errors left from before
    } catch (const SerialError&) {
        close();
        throw;
    }
}

void Win32SerialLink::close() {
    if (handle_ != nullptr) {
        ::PurgeComm(Native(handle_), PURGE_RXABORT | PURGE_TXABORT);
        ::CloseHandle(Native(handle_));
    }
    for (void** event : {&readEvent_, &writeEvent_}) {
        if (*event != nullptr)
            ::CloseHandle(Native(*event));
        *event = nullptr;
    }
    handle_ = nullptr;
    pending_.clear();
    lost_.clear();
    overruns_ = 0;
    rs485_ = Rs485State{};
    rtsControl_ = RTS_CONTROL_ENABLE;
}

// RTS_CONTROL_TOGGLE raises RTS while bytes are queued and drops it once they are out, which
// is rts-on-send; the other level, and a driver that refuses the toggle, are switched here.
void Win32SerialLink::startDirection() {
    rs485_ = Rs485State{};
    rs485_.mode = rs485Mode_;
    if (rs485Mode_ == Rs485Mode::Off)
        return;
    const HANDLE handle = Native(handle_);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb))
        fail("cannot read the port's settings");
    if (rs485Mode_ == Rs485Mode::RtsOnSend) {
        dcb.fRtsControl = RTS_CONTROL_TOGGLE;
        DCB taken{};
        taken.DCBlength = sizeof taken;
        const bool set = ::SetCommState(handle, &dcb);
        const DWORD code = ::GetLastError();
        if (set && ::GetCommState(handle, &taken) && taken.fRtsControl == RTS_CONTROL_TOGGLE) {
            rtsControl_ = RTS_CONTROL_TOGGLE;
            rs485_.control = Rs485Control::Driver;
            return;
        }
        rs485_.driverRefusal = set ? "the driver keeps another RTS control"
                                   : "RTS_CONTROL_TOGGLE: " + SystemText(code);
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    } else {
        rs485_.driverRefusal = "RTS_CONTROL_TOGGLE holds RTS on while sending only";
    }
    // Between sends the device may answer: the transmitter is off from the start.
    const bool idleOn = rs485Mode_ == Rs485Mode::RtsAfterSend;
    dcb.fRtsControl = idleOn ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    if (!::SetCommState(handle, &dcb) || !::EscapeCommFunction(handle, idleOn ? SETRTS : CLRRTS)) {
        rs485_.control = Rs485Control::Unavailable;
        rs485_.rtsRefusal = SystemText(::GetLastError());
        return;
    }
    rtsControl_ = dcb.fRtsControl;
    rs485_.control = Rs485Control::Program;
}

// The sending level before a send; the other one once the driver's buffer is empty.
void Win32SerialLink::switchRts(bool sending) {
    if (rs485_.control != Rs485Control::Program)
        return;
    const bool on = sending == (rs485Mode_ == Rs485Mode::RtsOnSend);
    if (!sending && !::FlushFileBuffers(Native(handle_)))
        fail("cannot wait for the bytes to go out");
    if (!::EscapeCommFunction(Native(handle_), on ? SETRTS : CLRRTS))
        fail("cannot switch RTS");
}

bool Win32SerialLink::isOpen() const {
    return handle_ != nullptr;
}

// One field at a time, so that a refusal names the field; the line keeps what it had.
void Win32SerialLink::apply(const LineSettings& settings) {
    requireOpen();
    const HANDLE handle = Native(handle_);
    DCB before{};
    before.DCBlength = sizeof before;
    if (!::GetCommState(handle, &before))
        fail("cannot read the port's settings");
    DCB dcb = before;
    MakeRaw(dcb, rtsControl_);
    const auto refuse = [&](const std::string& field, const std::string& value) {
        const DWORD code = ::GetLastError();
        ::SetCommState(handle, &before);
        throw SerialError(port_ + ": the port refuses " + field + " \"" + value + "\" (" +
                          SystemText(code) + ")");
    };
    const auto set = [&](const std::string& field, const std::string& value, bool valid) {
        if (!valid) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            refuse(field, value);
        }
        if (!::SetCommState(handle, &dcb))
            refuse(field, value);
    };
    dcb.BaudRate = static_cast<DWORD>(settings.baud);
    set("baud rate", std::to_string(settings.baud), settings.baud > 0);
    dcb.Parity = ParityCode(settings.parity);
    dcb.fParity = settings.parity != 'N';
    set("parity", std::string(1, settings.parity),
        std::string_view("NOEMS").find(settings.parity) != std::string_view::npos);
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    set("data bits", std::to_string(settings.dataBits),
        settings.dataBits >= 5 && settings.dataBits <= 8);
    // Two stop bits of a 5-bit character are one and a half on a UART.
    dcb.StopBits = settings.stopBits == 1 ? ONESTOPBIT
                   : settings.dataBits == 5 ? ONE5STOPBITS
                                            : TWOSTOPBITS;
    set("stop bits", std::to_string(settings.stopBits),
        settings.stopBits == 1 || settings.stopBits == 2);
}

void Win32SerialLink::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    requireOpen();
    const HANDLE handle = Native(handle_);
    OVERLAPPED overlapped{};
    overlapped.hEvent = Native(writeEvent_);
    ::ResetEvent(overlapped.hEvent);
    const DWORD size = static_cast<DWORD>(bytes.size());
    switchRts(true);
    if (!::WriteFile(handle, bytes.data(), size, nullptr, &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING)
        fail("cannot write to the port");
    DWORD sent = 0;
    if (::WaitForSingleObject(overlapped.hEvent, MsUntil(deadline)) == WAIT_TIMEOUT) {
        // None of the rest may go out later, into the next transaction's reply.
        ::CancelIo(handle);
        ::GetOverlappedResult(handle, &overlapped, &sent, TRUE);
        ::PurgeComm(handle, PURGE_TXABORT | PURGE_TXCLEAR);
        switchRts(false);
        throw SerialError(port_ + ": the write timed out (" + std::to_string(sent) + " of " +
                          std::to_string(size) + " bytes sent)");
    }
    if (!::GetOverlappedResult(handle, &overlapped, &sent, TRUE))
        fail("cannot write to the port");
    switchRts(false);
    if (sent != size)
        throw SerialError(port_ + ": the write timed out (" + std::to_string(sent) + " of " +
                          std::to_string(size) + " bytes sent)");
}

std::size_t Win32SerialLink::take(std::vector<std::uint8_t>& into, std::size_t max) {
    requireOpen();
    const std::size_t kept = std::min(pending_.size(), max);
    into.insert(into.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(kept));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(kept));
    const std::size_t count = std::min(queued(), max - kept);
    return kept + (count == 0 ? 0 : read(into, count));
}

// Appends up to `count` bytes, at once.
DWORD Win32SerialLink::read(std::vector<std::uint8_t>& into, std::size_t count) {
    const std::size_t before = into.size();
    into.resize(before + count);
    OVERLAPPED overlapped{};
    overlapped.hEvent = Native(readEvent_);
    ::ResetEvent(overlapped.hEvent);
    DWORD got = 0;
    const bool ok = (::ReadFile(Native(handle_), into.data() + before, static_cast<DWORD>(count),
                                nullptr, &overlapped) ||
                     ::GetLastError() == ERROR_IO_PENDING) &&
                    ::GetOverlappedResult(Native(handle_), &overlapped, &got, TRUE);
    into.resize(before + (ok ? got : 0));
    if (!ok)
        fail("cannot read from the port");
    return got;
}

// At once: a read returns with what is there. Else it waits until its count has come.
void Win32SerialLink::setReadTimeout(bool atOnce) {
    COMMTIMEOUTS timeouts{atOnce ? MAXDWORD : 0, 0, 0, 0, 0};
    if (!::SetCommTimeouts(Native(handle_), &timeouts))
        fail("cannot set the port's timeouts");
}

// An overlapped read of one byte, waited for until the deadline and cancelled then: the
// deadline is ours, not the driver's, and no event support is needed (wine has none on a
// pty). The byte is kept for take().
bool Win32SerialLink::waitReadable(Clock::time_point deadline) {
    requireOpen();
    if (!pending_.empty() || queued() > 0)
        return true;
    const DWORD left = MsUntil(deadline);
    if (left == 0)
        return false;
    const HANDLE handle = Native(handle_);
    setReadTimeout(false);
    std::uint8_t first = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = Native(readEvent_);
    ::ResetEvent(overlapped.hEvent);
    DWORD got = 0;
    bool ok = ::ReadFile(handle, &first, 1, nullptr, &overlapped) ||
              ::GetLastError() == ERROR_IO_PENDING;
    if (ok && ::WaitForSingleObject(overlapped.hEvent, left) == WAIT_TIMEOUT)
        ::CancelIo(handle);
    ok = ok && (::GetOverlappedResult(handle, &overlapped, &got, TRUE) ||
                ::GetLastError() == ERROR_OPERATION_ABORTED);
    if (!ok)
        fail("cannot wait for input");
    setReadTimeout(true);
    if (got == 1)
        pending_.push_back(first);
    return got == 1 || queued() > 0;
}

void Win32SerialLink::discardInput() {
    requireOpen();
    pending_.clear();
    if (!::PurgeComm(Native(handle_), PURGE_RXABORT | PURGE_RXCLEAR))
        fail("cannot discard the port's input");
}

platform::Handle Win32SerialLink::watchHandle() const {
    return handle_ != nullptr ? platform::ToHandle(handle_) : -1;
}

std::string Win32SerialLink::lost() {
    if (handle_ == nullptr || !lost_.empty())
        return lost_;
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(Native(handle_), &errors, &status))
        lost_ = port_ + ": the port is gone (" + SystemText(::GetLastError()) + ")";
    else if ((errors & (CE_OVERRUN | CE_RXOVER)) != 0)
        ++overruns_;
    return lost_;
}

std::size_t Win32SerialLink::queued() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(Native(handle_), &errors, &status))
        fail("the port is gone");
    if ((errors & (CE_OVERRUN | CE_RXOVER)) != 0)
        ++overruns_;
    return status.cbInQue;
}

void Win32SerialLink::fail(const std::string& what) {
    lost_ = port_ + ": " + what + " (" + SystemText(::GetLastError()) + ")";
    throw SerialError(lost_);
}

void Win32SerialLink::requireOpen() {
    if (!lost_.empty())
        throw SerialError(lost_);
    if (handle_ == nullptr)
        throw SerialError(port_ + ": port is not open");
}
