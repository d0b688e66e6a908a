// ravelin-cli over TCP on 127.0.0.1: RTU frames to plcsim through a serial device server in
// front of its pty (tcp:), and Modbus TCP (modbus-tcp:) to plcsim --tcp and to a libmodbus
// server. The same commands, verdicts and exit statuses as on a line.
#include "tests/cli/cli_fixture.h"
#include "tests/support/libmodbus_tcp_server.h"
#include "tests/support/tcp_bridge.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace cli_test {
namespace {

// The read request for station 1 as the serial side carries it: function 03, start address 0,
// count 2, then the CRC with its low byte first. The tests compare it with the bytes that the
// bridge passed to the device, so a changed frame or a second request shows up as a difference.
const std::vector<std::uint8_t> kReadTwo = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
// The matching reply: byte count 4, registers 0x1000 and 0x1001, then the CRC.
const std::vector<std::uint8_t> kTwoRegisters = {0x01, 0x03, 0x04, 0x10, 0x00,
                                                 0x10, 0x01, 0x32, 0xF3};

// Returns the one JSON line that a run should print. ASSERT cannot be used in a function that
// returns a value, so a wrong count is recorded and the test goes on; with no line at all the
// empty object keeps lines[0] from being read out of range, and the caller's own checks then fail
// on the missing keys.
QJsonObject Only(const CliResult& r) {
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    EXPECT_EQ(lines.size(), 1u) << r.out << r.err;
    return lines.empty() ? QJsonObject() : lines[0];
}

// Collects the "value" number of each entry. A reply without "values" gives an empty list, so
// comparing it with the expected registers fails instead of crashing.
std::vector<int> Values(const QJsonObject& o) {
    std::vector<int> values;
    for (const QJsonValue& v : o["values"].toArray())
        values.push_back(v["value"].toInt());
    return values;
}

// A port of 127.0.0.1 that nothing listens on: bound here and never listening, so a connect
// is refused and no test running beside this one gets the port for its listener.
class ClosedPort {
public:
    // The zeroed address asks for port 0, which lets the system choose a free port, and
    // getsockname reads back which one it chose. When any step fails port_ stays 0, so a test must
    // check port() before it relies on it.
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            port_ = ntohs(at.sin_port);
    }
    // Closing the socket gives the port up, so the object must outlive the run that is to be
    // refused.
    ~ClosedPort() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::string port() const { return std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

// --- tcp: a serial device server in front of plcsim ---

class CliThroughDeviceServer : public CliOnPlcsim {
protected:
    // The simulator has to run first, because the bridge is built on its device_. The port name
    // comes last, since the bridge's address exists only once the bridge does.
    void SetUp() override {
        Start({});
        bridge_ = std::make_unique<ravelin_test::TcpBridge>(device_);
        port_ = "tcp:" + bridge_->address();
    }
    void TearDown() override { bridge_.reset(); } // before plcsim

    // Takes the place of the base fixture's Cli so that the same commands go through the bridge.
    // The port is put in front of the test's own arguments, which keeps it ahead of the command
    // word.
    CliResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"-p", port_});
        return RunCli(args);
    }

    std::unique_ptr<ravelin_test::TcpBridge> bridge_;
    std::string port_;
};

TEST_F(CliThroughDeviceServer, ReadsWithTheSameRtuFrames) {
    const CliResult r = Cli({"--json", "read-registers", "0", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const QJsonObject o = Only(r);
    EXPECT_EQ(o["status"].toString(), "correct");
    EXPECT_EQ(Values(o), (std::vector<int>{0x1000, 0x1001}));
    // The device is reported by its full name with the tcp: prefix, just as it was given to -p.
    EXPECT_EQ(o["device"].toString().toStdString(), port_);
    // Seen from the serial side, the exchange is byte for byte an RTU one, CRC included: the
    // network adds nothing and takes nothing away.
    EXPECT_EQ(bridge_->toDevice(), kReadTwo);
    EXPECT_EQ(bridge_->fromDevice(), kTwoRegisters);
}

// Counts the places where the part begins. The search moves on by one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// --echo has nothing to take off on a network line: said once, and the reply is judged whole
// (a single write's reply, which is its request, is not taken for an echo).
TEST_F(CliThroughDeviceServer, EchoDoesNotApplyAndTakesNothingOff) {
    const std::string note = port_ + ": --echo does not apply: the echo of the serial side is "
                                     "the device server's own; nothing is taken off the replies";
    // Three polls tell a notice said once per run from one said with each request. Function 06 is
    // the telling command, because its correct reply repeats the request: had the reply been taken
    // for an echo, nothing would be left to judge.
    const CliResult r =
        Cli({"--echo", "--json", "--poll", "10", "--count", "3", "write-register", "7", "BEEF"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, note), 1u) << r.err;
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const QJsonObject& o : lines) {
        EXPECT_EQ(o["status"].toString(), "correct");
        EXPECT_FALSE(o.contains("echo"));
        EXPECT_EQ(o["response"].toString().toStdString(), Hex("01 06 00 07 BE EF"));
    }
    // Without the option the notice must stay away, or the count of one above would say nothing
    // about --echo.
    const CliResult without = Cli({"read-registers", "0", "2"});
    EXPECT_EQ(without.err.find("--echo"), std::string::npos) << without.err;
}

// The settings are the server's: said only to whoever gave some, and recorded nowhere.
struct SettingsCase {
    const char* name;
    std::vector<std::string> args;
    // Whether stderr must carry the notice; false demands that it is absent.
    bool said;
};

// The second row gives the default settings explicitly: what counts is that settings were given,
// not that they differ from the default. It also uses the --settings= spelling, so both forms are
// covered.
const SettingsCase kSettingsCases[] = {
    {"-s given", {"-s", "19200,E,8,1"}, true},
    {"-s given as the default", {"--settings=9600,N,8,1"}, true},
    {"none given", {}, false},
};

// Runs each case with --json and a journal; checks stderr, and that no line names settings.
template <typename Run>
void ExpectSettingsNoticeOnlyWhenGiven(const std::string& port, Run run) {
    // The port is part of the text looked for, so the notice must name the line it speaks of.
    const std::string notice = port + ": the line settings are the server's own; none are "
                                      "applied here";
    for (const SettingsCase& c : kSettingsCases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case keeps the journal to this run's lines; a shared file
        // would add up over the cases and break the count of three below.
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.jsonl");
        std::vector<std::string> args = c.args;
        // The case's options come first and the command last, after the options common to all
        // cases.
        args.insert(args.end(), {"--json", "--journal", path.toStdString(), "read-registers", "0"});
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Comparing the two booleans checks both directions: a missing notice fails where it is
        // due, and a needless one fails where no settings were given.
        EXPECT_EQ(r.err.find(notice) != std::string::npos, c.said) << r.err;
        EXPECT_FALSE(Only(r).contains("settings")) << r.out;
        QFile file(path);
        // A failing ASSERT leaves only this helper, which must return void for it to compile; the
        // calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::vector<QJsonObject> lines = JsonLines(file.readAll().toStdString());
        ASSERT_EQ(lines.size(), 3u) << "open, transaction, close";
        for (const QJsonObject& line : lines)
            EXPECT_FALSE(line.contains("settings")) << "no settings were applied";
    }
}

TEST_F(CliThroughDeviceServer, SaysTheSettingsAreTheServersOnlyWhenGiven) {
    // The fixture's Cli adds the port, so the helper's arguments must not name one.
    ExpectSettingsNoticeOnlyWhenGiven(port_, [this](const auto& args) { return Cli(args); });
}

TEST_F(CliThroughDeviceServer, TheJournalNamesTheServer) {
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    ASSERT_EQ(Cli({"--journal", path.toStdString(), "read-registers", "0", "2"}).status, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QJsonObject> lines = JsonLines(file.readAll().toStdString());
    ASSERT_EQ(lines.size(), 3u) << "open, transaction, close";
    for (const QJsonObject& line : lines)
        EXPECT_EQ(line["device"].toString().toStdString(), port_);
    // Index 1 is the transaction, between the open line and the close line.
    EXPECT_EQ(lines[1]["request"].toString().toStdString(), Hex("01 03 00 00 00 02"));
}

// The RS-485 direction is the server's, as its line settings are: said, and nothing else changes.
TEST_F(CliThroughDeviceServer, Rs485DoesNotApplyToTheServersLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    const CliResult r =
        Cli({"--rs485", "--journal", path.toStdString(), "--json", "read-registers", "0", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(port_ + ": --rs485 does not apply: the RS-485 direction is the device "
                                 "server's own"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Only(r)["status"].toString(), "correct");
    // The request reaches the device exactly as it does without the option.
    EXPECT_EQ(bridge_->toDevice(), kReadTwo);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QJsonObject> lines = JsonLines(file.readAll().toStdString());
    ASSERT_FALSE(lines.empty());
    // The open line still records the mode asked for, and names the server as the one that drives
    // the direction, so the journal does not claim that this side did.
    EXPECT_EQ(lines[0]["rs485"].toString(), "rts-on-send");
    EXPECT_EQ(lines[0]["rs485_by"].toString(), "server");
}

TEST(CliTcpRefusals, AConnectionRefusedIsAPortError) {
    const struct {
        const char* name;
        std::string prefix;
    } rows[] = {{"serial device server", "tcp:"}, {"Modbus TCP", "modbus-tcp:"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that the port stays bound until this row's run is over; each
        // row gets a port of its own.
        const ClosedPort closed;
        // "0" means that the socket could not be bound, and the run would then test something else
        // than a refused connection.
        ASSERT_NE(closed.port(), "0");
        const std::string port = closed.port();
        const CliResult r = RunCli({"-p", row.prefix + "127.0.0.1:" + port, "read-registers", "0"});
        EXPECT_EQ(r.status, 74);
        EXPECT_NE(r.err.find(row.prefix + "127.0.0.1:" + port + ": cannot connect to 127.0.0.1 port " +
                             port + ": connection refused"),
                  std::string::npos)
            << r.err;
    }
}

// A device server that takes the request and hangs up before any reply: a lost line.
TEST(CliTcpRefusals, AConnectionDroppedDuringTheWaitIsAPortError) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The ASSERTs stand before the thread starts. A fatal failure returns from the test, and
    // destroying a std::thread that was not joined ends the whole program.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), size), 0);
    // Listening begins before the cli runs, so its connection is queued even when the thread has
    // not reached accept yet.
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
    std::thread server([listener] {
        pollfd p{listener, POLLIN, 0};
        // The ten second limit lets join() return even when the cli never connects.
        if (::poll(&p, 1, 10000) <= 0)
            return;
        const int peer = ::accept(listener, nullptr, nullptr);
        // Eight bytes are the whole RTU read request: station, function, two of address, two of
        // count and two of CRC.
        std::uint8_t request[8];
        std::size_t got = 0;
        // TCP may deliver the request in pieces, so the loop reads until all of it is there.
        // Closing with unread bytes would reset the connection instead of ending it in order, and
        // the cli could then report another reason than the one expected below.
        while (peer >= 0 && got < sizeof request) {
            const ssize_t n = ::read(peer, request + got, sizeof request - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (peer >= 0)
            ::close(peer);
    });
    const std::string port = "tcp:127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    const CliResult r = RunCli({"-p", port, "read-registers", "0", "2"});
    // The thread uses the listener's descriptor, so it must be finished before that is closed.
    server.join();
    ::close(listener);
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(port + ": the connection is lost (the server closed the connection)"),
              std::string::npos)
        << r.err;
}

// A name that is no endpoint is the user's mistake: bad usage, not a port that failed.
TEST(CliTcpRefusals, ANameWithoutEndpointSaysWhatIsExpected) {
    const CliResult r = RunCli({"-p", "tcp:127.0.0.1", "read-registers", "0"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("tcp:127.0.0.1: not the address of a serial device server"),
              std::string::npos)
        << r.err;
}

// --- modbus-tcp: plcsim --tcp ---

class CliOnPlcsimTcp : public ::testing::Test {
protected:
    // Starts plcsim with --tcp 0 and takes the endpoint it reports as the port for the cli. A test
    // may call it again: the new process is built first, then the assignment destroys the old one
    // and port_ follows.
    void Start(std::vector<std::string> args) {
        args.insert(args.begin(), {"--tcp", "0"});
        sim_ = std::make_unique<plcsim_test::PlcsimProcess>(args, false, false);
        ASSERT_TRUE(sim_->Started()) << sim_->Error();
        port_ = sim_->devicePath();
        // rfind with position 0 looks only at the start of the string, so this is a prefix test.
        ASSERT_EQ(port_.rfind("modbus-tcp:127.0.0.1:", 0), 0u) << sim_->FirstLine();
    }
    CliResult Cli(std::vector<std::string> args) {
        // Adds --json to every run, because the tests here judge the JSON line.
        args.insert(args.begin(), {"--json", "-p", port_});
        return RunCli(args);
    }

    std::unique_ptr<plcsim_test::PlcsimProcess> sim_;
    std::string port_;
};

TEST_F(CliOnPlcsimTcp, ReadsTenRegisters) {
    Start({});
    const CliResult r = Cli({"read-registers", "0", "10"});
    EXPECT_EQ(r.status, 0) << r.err;
    const QJsonObject o = Only(r);
    EXPECT_EQ(o["status"].toString(), "correct");
    EXPECT_EQ(o["device"].toString().toStdString(), port_);
    std::vector<int> expected;
    // Register a of the simulator holds 0x1000 + a, so ten registers run from 0x1000 to 0x1009 and
    // a shifted or swapped reply would be noticed.
    for (int a = 0; a < 10; ++a)
        expected.push_back(0x1000 + a);
    EXPECT_EQ(Values(o), expected);
    EXPECT_EQ(o["request"].toString().toStdString(), Hex("01 03 00 00 00 0A"))
        << "shown as the RTU frame a line would carry";
}

TEST_F(CliOnPlcsimTcp, SaysTheSettingsAreTheServersOnlyWhenGiven) {
    Start({});
    // Goes past the fixture's Cli, which adds --json itself: the helper already passes that
    // option, so only the port is missing.
    ExpectSettingsNoticeOnlyWhenGiven(port_, [this](std::vector<std::string> args) {
        args.insert(args.begin(), {"-p", port_});
        return RunCli(args);
    });
}

TEST_F(CliOnPlcsimTcp, WriteThenReadBack) {
    Start({});
    EXPECT_EQ(Cli({"write-register", "7", "BEEF"}).status, 0);
    const CliResult r = Cli({"read-registers", "7", "1"});
    // The second run is a process run of its own, so the value must have come from the server.
    // 0xBEEF has its top bit set, so a register taken as signed would read -16657 instead of
    // 48879.
    EXPECT_EQ(Values(Only(r)), std::vector<int>{0xBEEF});
}

TEST_F(CliOnPlcsimTcp, ExceptionIsAnException) {
    Start({"--exception", "5"});
    const CliResult r = Cli({"read-registers", "5", "1"});
    // An exception is a valid reply with a failing verdict, hence status 1, apart from a mismatch
    // (2) and silence (3) in the table below.
    EXPECT_EQ(r.status, 1);
    const QJsonObject o = Only(r);
    EXPECT_EQ(o["status"].toString(), "exception");
    EXPECT_EQ(o["exception"]["code"].toInt(), 2);
}

// What is a CRC error or garbage on a line is never a CRC error here: TCP carries no CRC, and
// a whole reply of the wrong size is one that does not match.
TEST_F(CliOnPlcsimTcp, NoCrcErrorWhateverTheServerSends) {
    // Each row pairs a simulator option with the exit status and the status name it must lead to.
    // In the last row the simulator is station 2 while the cli asks its default station 1, so
    // nobody answers.
    const struct {
        const char* name;
        std::vector<std::string> options;
        int status;
        const char* statusName;
    } rows[] = {
        {"bad CRC option: nothing to spoil", {"--bad-crc"}, 0, "correct"},
        {"noise before the unit id: a reply of another size", {"--noise", "3"}, 2, "mismatch"},
        {"silent", {"--silent"}, 3, "no_response"},
        {"another station", {"--address", "2"}, 3, "no_response"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start(row.options);
        // The short wait matters for the two rows that end in no_response, which take the full
        // time.
        const CliResult r = Cli({"-w", "300", "read-registers", "0", "2"});
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(Only(r)["status"].toString().toStdString(), row.statusName);
    }
}

// --- modbus-tcp: a libmodbus server ---

class CliOnLibmodbusTcp : public ::testing::Test {
protected:
    // The server is passed in rather than kept in the fixture, since one test talks to two of
    // them. Every request goes to station 3.
    CliResult Cli(ravelin_test::LibmodbusTcpServer& server, std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--json", "-a", "3", "-p", "modbus-tcp:127.0.0.1:" + std::to_string(server.port())});
        return RunCli(args);
    }
};

TEST_F(CliOnLibmodbusTcp, EchoDoesNotApplyAndTakesNothingOff) {
    ravelin_test::LibmodbusTcpServer server;
    const std::string port = "modbus-tcp:127.0.0.1:" + std::to_string(server.port());
    const std::string note = port + ": --echo does not apply";
    for (const bool fromEnvironment : {false, true}) {
        SCOPED_TRACE(fromEnvironment ? "RAVELIN_ECHO=1" : "--echo");
        // Made anew for each pass, so the variable of one pass cannot reach the other and each way
        // of asking for --echo is tested alone.
        CliInput input;
        std::vector<std::string> args = {"--json", "-a", "3", "-p", port};
        if (fromEnvironment)
            input.env.push_back({"RAVELIN_ECHO", "1"});
        else
            args.push_back("--echo");
        for (const char* word : {"write-register", "7", "BEEF"})
            args.push_back(word);
        const CliResult r = RunCli(args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Count(r.err, note), 1u) << r.err;
        EXPECT_EQ(Only(r)["status"].toString(), "correct");
    }
}

TEST_F(CliOnLibmodbusTcp, ReadWriteExceptionAndSilence) {
    ravelin_test::LibmodbusTcpServer server;
    const CliResult read = Cli(server, {"read-registers", "0x10", "3"});
    EXPECT_EQ(read.status, 0) << read.err;
    // This server's register a holds 0x3000 + a, which tells its answers from those of plcsim.
    EXPECT_EQ(Values(Only(read)), (std::vector<int>{0x3010, 0x3011, 0x3012}));

    EXPECT_EQ(Cli(server, {"write-register", "7", "BEEF"}).status, 0);
    // Looks into the server's own memory, so a write that was only reported as correct would not
    // pass.
    EXPECT_EQ(server.holding(7), 0xBEEF);
    EXPECT_EQ(Cli(server, {"write-registers", "20", "0x1,0x22"}).status, 0);
    // Addresses are hexadecimal without a prefix too: "20" is 0x20, so the two values go to 0x20
    // and 0x21. Read as decimal 20, the second would have landed in 0x15.
    EXPECT_EQ(server.holding(0x21), 0x22);

    // Ten registers from 0x60 reach up to 0x69, which the server refuses with exception 02,
    // illegal data address.
    const CliResult past = Cli(server, {"read-registers", "0x60", "10"});
    EXPECT_EQ(past.status, 1);
    const QJsonObject o = Only(past);
    EXPECT_EQ(o["exception"]["code"].toInt(), 2);
    EXPECT_EQ(o["verdict"].toString(), "Function returns an Error Code!");

    ravelin_test::LibmodbusTcpServer silent(true);
    const CliResult none = Cli(silent, {"-w", "300", "read-registers", "0", "2"});
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(Only(none)["status"].toString(), "no_response");
    // Exactly one request proves that the silence was the server's and that the cli did not send
    // the read again.
    EXPECT_EQ(silent.requests(), 1) << "the request reached the server";
}

} // namespace
} // namespace cli_test
