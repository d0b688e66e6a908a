// RS-485 direction on the POSIX serial line. A pseudo-terminal refuses TIOCSRS485 and has no
// modem lines (TIOCMGET and TIOCMBIS answer ENOTTY), and this machine has no other tty than
// its kernel console: the refusal is the pty's own, and where a row needs a port that has RTS
// or a driver that takes RS-485 mode, the ioctl of those calls alone stands in for them while
// the bytes go over the real pty.
#include "link/make_link.h"
#include "link/serial/rs485.h"
#include "link/serial/rs485_posix.h"
#include "link/serial_error.h"
#include "tests/support/expect_contains.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scoped_env.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <thread>

namespace {

using ravelin_test::PrintTo;
using Bytes = std::vector<std::uint8_t>;

const Bytes kRequest{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
const Bytes kReply{0x01, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02, 0x2A, 0x32};

Link::Clock::time_point In(int ms) {
    return Link::Clock::now() + std::chrono::milliseconds(ms);
}

LineSettings Settings() {
    return std::get<LineSettings>(ParseLineSettings("9600,N,8,1"));
}

std::size_t Queued(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

// The request goes out and comes back unchanged, and so does the reply.
void ExpectFramesUnchanged(Link& line, ravelin_test::PtyPair& pty) {
    line.write(kRequest, In(5000));
    EXPECT_EQ(pty.readMaster(kRequest.size(), 5000), kRequest);
    pty.writeMaster(kReply);
    Bytes got;
    while (got.size() < kReply.size() && line.waitReadable(In(5000)))
        line.take(got, 256);
    EXPECT_EQ(got, kReply);
}

TEST(Rs485Options, ModesEnvironmentAndRefusals) {
    struct Row {
        const char* name;
        const char* text;
        std::optional<Rs485Mode> mode;
    };
    const Row rows[] = {
        {"bare option", "", Rs485Mode::RtsOnSend},
        {"rts-on-send", "rts-on-send", Rs485Mode::RtsOnSend},
        {"rts-after-send", "rts-after-send", Rs485Mode::RtsAfterSend},
        {"case matters", "RTS-ON-SEND", std::nullopt},
        {"no abbreviation", "rts", std::nullopt},
        {"no trailing space", "rts-on-send ", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseRs485Mode(row.text), row.mode);
        ravelin_test::ScopedEnv env("RAVELIN_RS485", row.text);
        const auto fromEnvironment = Rs485FromEnvironment();
        if (std::string(row.text).empty())
            EXPECT_EQ(std::get<Rs485Mode>(fromEnvironment), Rs485Mode::Off) << "empty is unset";
        else if (row.mode)
            EXPECT_EQ(std::get<Rs485Mode>(fromEnvironment), *row.mode);
        else
            EXPECT_EQ(std::get<std::string>(fromEnvironment),
                      "RAVELIN_RS485: \"" + std::string(row.text) +
                          "\" is not rts-on-send or rts-after-send");
    }
    ravelin_test::ScopedEnv unset("RAVELIN_RS485", std::nullopt);
    EXPECT_EQ(std::get<Rs485Mode>(Rs485FromEnvironment()), Rs485Mode::Off);
    EXPECT_EQ(Rs485Refusal("--rs485", std::string(40, 'x')),
              "--rs485: \"" + std::string(32, 'x') + "...\" is not rts-on-send or rts-after-send");
}

struct ModeRow {
    const char* name;
    Rs485Mode mode;
    bool idleRts; // RTS between sends
};

const ModeRow kModes[] = {
    {"RtsOnSend", Rs485Mode::RtsOnSend, false},
    {"RtsAfterSend", Rs485Mode::RtsAfterSend, true},
};

class Rs485OnPty : public ::testing::TestWithParam<ModeRow> {
protected:
    ravelin_test::PtyPair pty;
};

// Nothing stands in here: the pty's own answers. Where a kernel gives ptys modem lines, RTS
// is read back from our end of the pair.
TEST_P(Rs485OnPty, TheDriversRefusalIsSaidAndFramesAreUnchanged) {
    const ModeRow& row = GetParam();
    std::unique_ptr<Link> line = MakeLink(ResolvePortName(pty.slavePath()), row.mode);
    line->open(Settings());
    const Rs485State state = Rs485InForce(*line, row.mode);
    EXPECT_EQ(state.mode, row.mode);
    EXPECT_EQ(state.driverRefusal, std::strerror(ENOTTY));
    const std::string note = Rs485Note(pty.slavePath(), state);
    EXPECT_CONTAINS(note, pty.slavePath() + ": the driver has no RS-485 mode (" +
                              std::strerror(ENOTTY) + ")");
    int lines = 0;
    if (::ioctl(pty.slaveFd(), TIOCMGET, &lines) == 0) {
        EXPECT_EQ(state.control, Rs485Control::Program);
        EXPECT_EQ((lines & TIOCM_RTS) != 0, row.idleRts) << "RTS between sends";
    } else {
        EXPECT_EQ(state.control, Rs485Control::Unavailable);
        EXPECT_EQ(state.rtsRefusal, std::strerror(ENOTTY));
        EXPECT_CONTAINS(note, "RTS cannot be switched either (" + std::string(std::strerror(ENOTTY)) +
                                  "): nothing switches the RS-485 direction on this port");
    }
    ExpectFramesUnchanged(*line, pty);
    line->close();
    EXPECT_EQ(line->rs485().control, Rs485Control::None) << "a closed line has none in force";
}

// A port that has RTS, whose driver refuses RS-485 mode as the pty's does: RTS goes to its
// sending level before the first byte and back only once the whole frame is at the peer.
class ModemLines {
public:
    ModemLines(int masterFd, bool idleRts) : masterFd_(masterFd), idleRts_(idleRts) {}

    struct Turn {
        bool rts;
        std::size_t atPeer; // bytes the peer had then
        bool operator==(const Turn&) const = default;
        friend void PrintTo(const Turn& turn, std::ostream* os) {
            *os << (turn.rts ? "RTS on" : "RTS off") << " with " << turn.atPeer << " at the peer";
        }
    };

    IoctlCall call() {
        return [this](int fd, unsigned long request, void* argument) {
            int* bits = static_cast<int*>(argument);
            switch (request) {
            case TIOCMGET:
                *bits = lines_;
                return 0;
            case TIOCMBIS:
                change(lines_ | *bits);
                return 0;
            case TIOCMBIC:
                change(lines_ & ~*bits);
                return 0;
            default: // TIOCSRS485, TIOCGRS485: the pty's own answer
                return SystemIoctl(fd, request, argument);
            }
        };
    }
    void expectFrame(std::size_t size) { frame_ = size; }
    bool rts() const { return (lines_ & TIOCM_RTS) != 0; }
    std::vector<Turn> turns;

private:
    // A pty hands bytes to its master a moment after the write: at the turn back after the
    // frame expected, it is given the time to arrive, which it does only if it was sent before.
    void change(int lines) {
        lines_ = lines;
        std::size_t atPeer = Queued(masterFd_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (rts() == idleRts_ && frame_ > 0 && atPeer < frame_ &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            atPeer = Queued(masterFd_);
        }
        if (rts() == idleRts_)
            frame_ = 0; // one turn back per frame
        turns.push_back({rts(), atPeer});
    }

    int masterFd_;
    bool idleRts_;
    int lines_ = TIOCM_RTS | TIOCM_DTR; // as a tty has them once opened
    std::size_t frame_ = 0;
};

TEST_P(Rs485OnPty, RtsIsSwitchedAroundEachSendWhenTheDriverRefuses) {
    const ModeRow& row = GetParam();
    ModemLines modem(pty.masterFd(), row.idleRts);
    std::unique_ptr<Link> line =
        MakeSerialLine(ResolvePortName(pty.slavePath()), row.mode, modem.call());
    line->open(Settings());
    const Rs485State state = line->rs485();
    EXPECT_EQ(state.control, Rs485Control::Program);
    EXPECT_EQ(state.driverRefusal, std::strerror(ENOTTY)) << "the pty's own refusal";
    EXPECT_CONTAINS(Rs485Note("COM1", state),
                    "COM1: the driver has no RS-485 mode (" + std::string(std::strerror(ENOTTY)) +
                        "); RTS is switched around each send instead");
    using Turn = ModemLines::Turn;
    EXPECT_EQ(modem.turns, (std::vector<Turn>{{row.idleRts, 0}})) << "between sends from the open";

    // A send that cannot leave still gives the pair back to the device.
    const std::size_t filled = pty.fillTowardsMaster(0x77);
    ASSERT_GT(filled, 0U);
    EXPECT_THROW(line->write(kRequest, In(100)), SerialError);
    EXPECT_EQ(modem.turns.size(), 3U);
    EXPECT_EQ(modem.rts(), row.idleRts) << "RTS left at its sending level after a failed send";
    pty.readMaster(filled + 1024, 300);

    modem.turns.clear();
    modem.expectFrame(kRequest.size());
    ExpectFramesUnchanged(*line, pty);
    EXPECT_EQ(modem.turns, (std::vector<Turn>{{!row.idleRts, 0}, {row.idleRts, kRequest.size()}}));

    line->close();
    EXPECT_TRUE(modem.rts()) << "RTS as the port had it before the open";
}

INSTANTIATE_TEST_SUITE_P(Modes, Rs485OnPty, ::testing::ValuesIn(kModes), ravelin_test::RowName{});

// A driver that takes TIOCSRS485, or answers with other settings than asked: what it answers
// is what is in force. Only the RS-485 calls stand in; the modem lines are counted.
struct DriverRow {
    const char* name;
    Rs485Mode mode;
    unsigned answered; // the flags the driver writes back; kAsIs: those asked for
    Rs485Control control;
    const char* refusal;
};

constexpr unsigned kAsIs = ~0U;

const DriverRow kDrivers[] = {
    {"TakesRtsOnSend", Rs485Mode::RtsOnSend, kAsIs, Rs485Control::Driver, ""},
    {"TakesRtsAfterSend", Rs485Mode::RtsAfterSend, kAsIs, Rs485Control::Driver, ""},
    {"KeepsItOff", Rs485Mode::RtsOnSend, 0, Rs485Control::Program, "the driver keeps it off"},
    {"KeepsOtherLevels", Rs485Mode::RtsAfterSend, SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND,
     Rs485Control::Program, "the driver keeps other RTS levels"},
};

class Rs485Driver : public ::testing::TestWithParam<DriverRow> {};

TEST_P(Rs485Driver, WhatTheDriverTookIsInForceAndPutBackAtClose) {
    const DriverRow& row = GetParam();
    ravelin_test::PtyPair pty;
    serial_rs485 found{};
    found.flags = SER_RS485_RX_DURING_TX;
    found.delay_rts_after_send = 7;
    std::vector<serial_rs485> sets;
    int modemCalls = 0;
    const IoctlCall call = [&](int, unsigned long request, void* argument) {
        auto* conf = static_cast<serial_rs485*>(argument);
        switch (request) {
        case TIOCGRS485:
            *conf = found;
            return 0;
        case TIOCSRS485:
            sets.push_back(*conf);
            if (sets.size() == 1 && row.answered != kAsIs)
                conf->flags = row.answered;
            return 0;
        default:
            ++modemCalls;
            return 0;
        }
    };
    std::unique_ptr<Link> line = MakeSerialLine(ResolvePortName(pty.slavePath()), row.mode, call);
    line->open(Settings());
    ASSERT_FALSE(sets.empty());
    const unsigned level =
        row.mode == Rs485Mode::RtsOnSend ? SER_RS485_RTS_ON_SEND : SER_RS485_RTS_AFTER_SEND;
    EXPECT_EQ(sets[0].flags, SER_RS485_ENABLED | level);
    EXPECT_EQ(sets[0].delay_rts_before_send, unsigned(kRs485DelayBeforeSendMs));
    EXPECT_EQ(sets[0].delay_rts_after_send, unsigned(kRs485DelayAfterSendMs));
    const Rs485State state = line->rs485();
    EXPECT_EQ(state.control, row.control);
    EXPECT_EQ(state.driverRefusal, row.refusal);
    if (row.control == Rs485Control::Driver) {
        EXPECT_EQ(Rs485Note("COM1", state),
                  std::string("COM1: RS-485 direction by the driver's RS-485 mode: ") +
                      (row.mode == Rs485Mode::RtsOnSend
                           ? "RTS on while sending, off between sends"
                           : "RTS off while sending, on between sends") +
                      " (0 ms before, 0 ms after a send)");
        EXPECT_EQ(sets.size(), 1U);
    } else {
        ASSERT_EQ(sets.size(), 2U) << "what the driver had is put back at once";
        EXPECT_EQ(sets[1].flags, found.flags);
    }
    const int modemCallsAtOpen = modemCalls;
    ExpectFramesUnchanged(*line, pty);
    if (row.control == Rs485Control::Driver)
        EXPECT_EQ(modemCalls, modemCallsAtOpen) << "RTS is the driver's to switch";
    else
        EXPECT_EQ(modemCalls, modemCallsAtOpen + 2) << "on and off around the send";
    line->close();
    EXPECT_EQ(sets.back().flags, found.flags);
    EXPECT_EQ(sets.back().delay_rts_after_send, found.delay_rts_after_send);
}

INSTANTIATE_TEST_SUITE_P(Answers, Rs485Driver, ::testing::ValuesIn(kDrivers),
                         ravelin_test::RowName{});

// Without the option nothing of RS-485 is asked of the driver; a network line's direction is
// its server's, whatever was asked.
TEST(Rs485InForce, OffAsksNothingAndANetworkLineSaysItDoesNotApply) {
    ravelin_test::PtyPair pty;
    int calls = 0;
    const IoctlCall counted = [&](int fd, unsigned long request, void* argument) {
        ++calls;
        return SystemIoctl(fd, request, argument);
    };
    std::unique_ptr<Link> plain =
        MakeSerialLine(ResolvePortName(pty.slavePath()), Rs485Mode::Off, counted);
    plain->open(Settings());
    ExpectFramesUnchanged(*plain, pty);
    plain->close();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Rs485InForce(*plain, Rs485Mode::Off).control, Rs485Control::None);
    EXPECT_EQ(Rs485Note("COM1", Rs485State{}), "");

    for (const char* name : {"tcp:127.0.0.1:1", "modbus-tcp:127.0.0.1"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Link> network = MakeLink(ResolvePortName(name), Rs485Mode::RtsOnSend);
        const Rs485State state = Rs485InForce(*network, Rs485Mode::RtsOnSend);
        EXPECT_EQ(state.control, Rs485Control::NotApplicable);
        EXPECT_EQ(Rs485Note(name, state),
                  std::string(name) +
                      ": --rs485 does not apply: the RS-485 direction is the device server's own");
        EXPECT_EQ(Rs485ControlName(state.control), "server");
    }
}

} // namespace
