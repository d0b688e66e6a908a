// The Windows event loop under wine: queued calls in order and after the running handler,
// and watches on the two handles the program watches, a TCP link's SOCKET (a loopback pair)
// and the Win32 serial line's HANDLE (COM1, mapped to a pty with a libmodbus slave behind
// it: station 1, register a = 0x3000 + a). No GoogleTest there: each check prints what broke
// and the exit code says whether any did.
#include "link/serial/serial_win.h"
#include "loop/event_loop.h"

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

// Runs the thread's message loop for `ms`, or until `done` says so; whether it did.
bool Pump(int ms, const std::function<bool()>& done = [] { return false; }) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

void QueuedCalls() {
    std::vector<std::string> order;
    loop::Post([&] {
        order.push_back("first begins");
        loop::Post([&] { order.push_back("posted by the first"); });
        order.push_back("first ends");
    });
    loop::Post([&] { order.push_back("second"); });
    Check(order.empty(), "a queued call waits for the loop");
    Pump(2000, [&] { return order.size() == 4; });
    Check(order == std::vector<std::string>{"first begins", "first ends", "second",
                                            "posted by the first"},
          "queued calls run in order, each after the one running has returned");
}

// A connected loopback pair: `ours` is watched, `theirs` sends and hangs up.
bool SocketPair(SOCKET& ours, SOCKET& theirs) {
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    ours = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const bool connected =
        ::connect(ours, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    theirs = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    return connected && theirs != INVALID_SOCKET;
}

void SocketWatch() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET ours = INVALID_SOCKET, theirs = INVALID_SOCKET;
    if (!SocketPair(ours, theirs))
        return Check(false, "a loopback pair connects");
    u_long nonBlocking = 1;
    ::ioctlsocket(ours, FIONBIO, &nonBlocking);
    int calls = 0;
    std::string taken;
    bool closed = false;
    auto watch = loop::WatchReadable(static_cast<platform::Handle>(ours), [&] {
        ++calls;
        char buffer[64];
        const int got = ::recv(ours, buffer, sizeof buffer, 0);
        if (got > 0)
            taken.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0)
            closed = true;
    });
    Pump(200);
    Check(calls == 0, "an idle socket calls nothing: " + std::to_string(calls));
    ::send(theirs, "\x01\x03\x02", 3, 0);
    Check(Pump(2000, [&] { return taken.size() == 3; }) && taken == "\x01\x03\x02",
          "bytes on the socket reach the handler");
    const int afterBytes = calls;
    Pump(200);
    Check(calls == afterBytes, "once taken, they call no more: " + std::to_string(calls - afterBytes));

    watch->setEnabled(false);
    ::send(theirs, "\x04", 1, 0);
    Pump(200);
    Check(calls == afterBytes, "a disabled watch calls nothing");
    watch->setEnabled(true);
    Check(Pump(2000, [&] { return taken.size() == 4; }), "enabled again, it takes what waited");

    ::closesocket(theirs);
    Check(Pump(2000, [&] { return closed; }), "the far end's close reaches the handler");
    // A hung-up socket stays readable: the handler ends its own watch, as the serial control does.
    int afterClose = 0;
    watch = loop::WatchReadable(static_cast<platform::Handle>(ours), [&] {
        ++afterClose;
        watch.reset();
    });
    Pump(300);
    Check(afterClose == 1 && !watch, "a watch destroyed by its own handler is called no more: " +
                                         std::to_string(afterClose));
    ::closesocket(ours);
}

const Bytes kReadTen = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
const Bytes kTenRegisters = {0x01, 0x03, 0x14, 0x30, 0x00, 0x30, 0x01, 0x30, 0x02, 0x30,
                             0x03, 0x30, 0x04, 0x30, 0x05, 0x30, 0x06, 0x30, 0x07, 0x30,
                             0x08, 0x30, 0x09, 0xFE, 0xD5};

void SerialWatch() {
    Win32SerialLink link("COM1");
    try {
        link.open({9600, 'N', 8, 1});
    } catch (const SerialError& error) {
        return Check(false, std::string("COM1 opens: ") + error.what());
    }
    Bytes reply;
    std::string lost;
    auto watch = loop::WatchReadable(link.watchHandle(), [&] {
        try {
            link.take(reply, 1024);
        } catch (const SerialError&) {
            lost = link.lost();
        }
    });
    link.write(kReadTen, Clock::now() + std::chrono::seconds(1));
    Check(Pump(3000, [&] { return reply.size() >= kTenRegisters.size(); }) && reply == kTenRegisters,
          "the slave's 25 bytes reach the handler from the loop, exactly");

    watch->setEnabled(false);
    reply.clear();
    link.write(kReadTen, Clock::now() + std::chrono::seconds(1));
    Pump(400);
    Check(reply.empty(), "a disabled watch takes nothing");
    watch->setEnabled(true);
    Check(Pump(3000, [&] { return reply.size() >= kTenRegisters.size(); }) && reply == kTenRegisters,
          "enabled again, the reply that waited comes");

    // The script sees this line and has the peer close its end.
    std::printf("HANG UP\n");
    std::fflush(stdout);
    Pump(10000, [&] { return !lost.empty(); });
    Check(lost.find("COM1: ") == 0, "a hang-up reaches the handler, as the line's loss: " + lost);
    watch.reset();
    link.close();
}

} // namespace

int main() {
    QueuedCalls();
    SocketWatch();
    SerialWatch();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
