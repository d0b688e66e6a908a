// The POSIX serial line on its own, on pseudo-terminals: what it keeps of a serial port that
// other programs and the console rely on (exclusive mode, the input flushed at open, a hang-up,
// bounded takes, a send that times out, settings a driver refuses).
#include "link/make_link.h"
#include "link/serial_error.h"
#include "link/serial/termios_posix.h"
#include "tests/serial/termios_lock.h"
#include "tests/support/line_flood.h"
#include "tests/support/line_state.h"
#include "tests/support/expect_contains.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

using ravelin_test::PrintTo;
using Bytes = std::vector<std::uint8_t>;

const Bytes kRequest{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};

Link::Clock::time_point In(int ms) {
    return Link::Clock::now() + std::chrono::milliseconds(ms);
}

template <typename Access>
std::string ErrorOf(Access access) {
    try {
        access();
    } catch (const SerialError& error) {
        return error.what();
    }
    return "";
}

class LineOnPty : public ::testing::Test {
protected:
    ravelin_test::PtyPair pty;
    std::unique_ptr<Link> line = MakeLink(ResolvePortName(pty.slavePath()));

    void open(const std::string& settings = "9600,N,8,1") {
        line->open(std::get<LineSettings>(ParseLineSettings(settings)));
    }
    bool exclusive() const {
        int on = -1;
        return ::ioctl(pty.slaveFd(), TIOCGEXCL, &on) == 0 && on == 1;
    }
};

TEST_F(LineOnPty, OpenIsExclusiveUntilClose) {
    open();
    EXPECT_TRUE(exclusive()) << "another user's open would get in";
    line->close();
    EXPECT_FALSE(exclusive()) << "the mode outlives us while another descriptor holds the pty";
}

TEST_F(LineOnPty, OpenFlushesWhatTheDeviceSentBefore) {
    pty.writeMaster(ravelin_test::FloodBytes(3000));
    ASSERT_TRUE(pty.waitSlaveQueued(3000, 5000));
    open();
    Bytes got;
    EXPECT_FALSE(line->waitReadable(In(50)));
    EXPECT_EQ(line->take(got, 65536), 0U);
    pty.writeMaster({0x42});
    ASSERT_TRUE(line->waitReadable(In(5000)));
    EXPECT_EQ(line->take(got, 65536), 1U);
    EXPECT_EQ(got, Bytes{0x42});
}

TEST_F(LineOnPty, RawBothWaysAndWholeRequestsOnTheLine) {
    open();
    const Bytes everyByte = ravelin_test::FloodBytes(256); // CR, LF, XON, XOFF, Ctrl-C among them
    line->write(everyByte, In(5000));
    EXPECT_EQ(pty.readMaster(everyByte.size(), 5000), everyByte);
    pty.writeMaster(everyByte);
    ASSERT_TRUE(pty.waitSlaveQueued(everyByte.size(), 5000));
    Bytes got;
    line->take(got, 65536);
    EXPECT_EQ(got, everyByte);
}

TEST_F(LineOnPty, OneTakeStopsAtItsBoundAndTheRestWaits) {
    open();
    const Bytes sent = ravelin_test::FloodBytes(3000);
    pty.writeMaster(sent);
    ASSERT_TRUE(pty.waitSlaveQueued(sent.size(), 5000));
    Bytes got;
    EXPECT_EQ(line->take(got, 1000), 1000U);
    EXPECT_EQ(pty.slaveQueued(), 2000U);
    EXPECT_EQ(line->take(got, 65536), 2000U);
    EXPECT_EQ(got, sent);
}

// The master closed: poll says POLLHUP and a read gives 0. Every access says so from then on,
// and the line stays open until it is closed.
TEST_F(LineOnPty, HangUpIsSaidByEveryAccessUntilClose) {
    open();
    EXPECT_EQ(line->lost(), "");
    pty.closeMaster();
    EXPECT_EQ(line->lost(), "the line hung up");
    const std::string gone = pty.slavePath() + ": the device has gone away (the line hung up)";
    Bytes got;
    EXPECT_EQ(ErrorOf([&] { line->waitReadable(In(1000)); }), gone);
    EXPECT_EQ(ErrorOf([&] { line->take(got, 100); }), gone);
    EXPECT_EQ(ErrorOf([&] { line->write(kRequest, In(1000)); }), gone);
    EXPECT_EQ(ErrorOf([&] { line->discardInput(); }), gone);
    EXPECT_TRUE(line->isOpen());
    line->close();
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(line->lost(), "");
    EXPECT_CONTAINS(ErrorOf([&] { line->take(got, 100); }), "port is not open");
}

TEST_F(LineOnPty, HangUpFoundByAReadOfNothing) {
    open();
    pty.closeMaster();
    Bytes got;
    EXPECT_CONTAINS(ErrorOf([&] { line->take(got, 100); }), "(the line hung up)");
    EXPECT_EQ(line->lost(), "the line hung up");
}

// A device that stops reading: the send gives up at its deadline and none of it goes out later.
TEST_F(LineOnPty, SendThatCannotLeaveTimesOutAndIsDropped) {
    open();
    const std::size_t filled = pty.fillTowardsMaster(0x77);
    ASSERT_GT(filled, 0U);
    EXPECT_CONTAINS(ErrorOf([&] { line->write(kRequest, In(100)); }),
                    pty.slavePath() + ": could not send 8 bytes within ");
    EXPECT_EQ(line->lost(), "") << "a timeout is no loss";
    Bytes got = pty.readMaster(filled + 1024, 300);
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == 0x77; }))
        << "the request reported as not sent reached the device";
    line->write(kRequest, In(5000));
    EXPECT_EQ(pty.readMaster(kRequest.size(), 5000), kRequest) << "the line works on";
}

TEST_F(LineOnPty, NamesAndTargetAsGiven) {
    EXPECT_EQ(line->name(), pty.slavePath());
    EXPECT_EQ(line->device(), pty.slavePath());
    open();
    EXPECT_EQ(line->target().devicePath, pty.slavePath());
    EXPECT_GE(line->watchHandle(), 0);
    line->close();
    EXPECT_EQ(line->watchHandle(), -1);
}

// A driver that cannot make a value keeps another and says nothing; the read-back tells, the
// open line keeps what it had, and the message is the one the console shows.
struct RefusalRow {
    const char* name;
    bool (*lock)(int fd);
    const char* settings;
    const char* message;
    const char* atOpen; // refused by a line locked as it was found (38400 baud, 1 stop bit)
};
const RefusalRow kRefusalRows[] = {
    {"baud_rate_kept_by_the_driver", LockBaudRate, "19200,N,8,1",
     ": the port refuses baud rate \"19200\" (the driver keeps 4800)", "19200,N,8,1"},
    {"custom_rate_kept_by_the_driver", LockBaudRate, "250000,N,8,1",
     ": the port refuses baud rate \"250000\" (the driver keeps 4800)", "250000,N,8,1"},
    {"stop_bits_kept_by_the_driver", LockStopBits, "4800,N,8,1",
     ": the port refuses stop bits \"1\" (the driver keeps 2)", "4800,N,8,2"},
};

class Refusal : public LineOnPty, public ::testing::WithParamInterface<RefusalRow> {
protected:
    ~Refusal() override { UnlockLine(pty.slaveFd()); }
};

TEST_P(Refusal, RefusedSettingLeavesTheLineAsItWas) {
    const RefusalRow& row = GetParam();
    open("4800,E,8,2");
    if (!row.lock(pty.slaveFd()))
        GTEST_SKIP() << "locking a terminal's settings takes CAP_SYS_ADMIN ("
                     << std::strerror(errno) << ")";
    const LineState before = ReadLineState(pty.slaveFd());
    EXPECT_EQ(ErrorOf([&] { line->apply(std::get<LineSettings>(ParseLineSettings(row.settings))); }),
              pty.slavePath() + row.message);
    EXPECT_TRUE(line->isOpen());
    EXPECT_EQ(Describe(ReadLineState(pty.slaveFd())), Describe(before));
    EXPECT_EQ(ReadLineState(pty.slaveFd()).parityKind, "none/even");
}

TEST_P(Refusal, RefusedSettingAtOpenLeavesItClosed) {
    const RefusalRow& row = GetParam();
    if (!row.lock(pty.slaveFd()))
        GTEST_SKIP() << "locking a terminal's settings takes CAP_SYS_ADMIN ("
                     << std::strerror(errno) << ")";
    const std::string error = ErrorOf([&] { open(row.atOpen); });
    EXPECT_CONTAINS(error, ": the port refuses ");
    EXPECT_FALSE(line->isOpen());
    EXPECT_FALSE(exclusive()) << "a refused open leaves nothing behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, Refusal, ::testing::ValuesIn(kRefusalRows),
                         ravelin_test::RowName());

// What the termios fields say is what was set, for each rate and framing the console offers.
TEST(TermiosFields, EverySettingReadsBackAsSet) {
    const char* texts[] = {"110,N,8,1",     "300,O,7,2",    "9600,E,8,1",   "19200,M,8,1",
                           "38400,S,7,1",   "115200,N,5,2", "250000,N,6,1", "2147483647,E,8,2",
                           "4000000,O,8,1", "12345,S,8,2"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const LineSettings wanted = std::get<LineSettings>(ParseLineSettings(text));
        posix_termios::Snapshot snapshot;
        posix_termios::MakeRaw(snapshot);
        posix_termios::SetBaud(snapshot, wanted.baud);
        posix_termios::SetParity(snapshot, wanted.parity);
        posix_termios::SetDataBits(snapshot, wanted.dataBits);
        posix_termios::SetStopBits(snapshot, wanted.stopBits);
        EXPECT_EQ(FormatLineSettings(posix_termios::SettingsOf(snapshot)), text);
        posix_termios::SetParity(snapshot, 'N'); // none after a stick parity leaves none
        EXPECT_EQ(posix_termios::SettingsOf(snapshot).parity, 'N');
    }
}

TEST(PortNames, ComNamesAndPaths) {
    struct Row {
        const char* name;
        int number;
    };
    const Row rows[] = {{"COM1", 1},  {"com12", 12}, {"Com255", 255}, {"COM256", 0},
                        {"COM0", 0},  {"COM01", 0},  {"COM", 0},      {"/dev/ttyUSB0", 0},
                        {"COM1x", 0}, {"tcp:COM1", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ComNumber(row.name), row.number);
    }
    const PortTarget path = ResolvePortName("/dev/ttyUSB7");
    EXPECT_EQ(path.comName, "/dev/ttyUSB7");
    EXPECT_EQ(path.devicePath, "/dev/ttyUSB7");
    EXPECT_EQ(ResolvePortName("com3").comName, "COM3");
}

} // namespace

namespace {

// The next program finds the line as it was before us: our raw mode and settings go at close.
TEST_F(LineOnPty, CloseGivesBackTheSettingsItFound) {
    const LineState found = ReadLineState(pty.slaveFd());
    open("19200,O,7,2");
    ASSERT_EQ(ReadLineState(pty.slaveFd()).baud, 19200);
    line->close();
    const LineState after = ReadLineState(pty.slaveFd());
    EXPECT_EQ(Describe(after), Describe(found));
    EXPECT_EQ(after.parityKind, found.parityKind);
}

} // namespace
