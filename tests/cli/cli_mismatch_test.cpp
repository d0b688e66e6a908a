// A scripted device on a pseudo-terminal answers each request with a reply that passes the
// check (its CRC sits where the request's reply has it) but does not answer that request:
// every command calls it so, and scan finds no station in it.
#include "tests/cli/cli_run.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <QJsonArray>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;
using Answer = std::function<Bytes(const Bytes& request)>;

// The request as it comes off the line: 8 bytes, or 9 and its byte count for functions 15
// and 16.
Bytes ReadRequest(ravelin_test::PtyPair& line, int timeoutMs) {
    // Seven bytes come first because the seventh, request[6], is the byte count in functions 15
    // and 16, and the length of the rest depends on it.
    Bytes request = line.readMaster(7, timeoutMs);
    // Fewer than 7 bytes means the wait ran out. The device's loop passes over an empty result and
    // goes on waiting.
    if (request.size() < 7)
        return request;
    const bool counted = request[1] == 0x0F || request[1] == 0x10;
    // A counted request still has its data and two CRC bytes to come; any other has just the last
    // CRC byte. Writing two registers has a byte count of 4, so 6 more bytes follow and the
    // request is 13 long.
    const std::size_t rest = counted ? request[6] + 2u : 1u;
    const Bytes tail = line.readMaster(rest, timeoutMs);
    request.insert(request.end(), tail.begin(), tail.end());
    return request;
}

// Answers every request until the cli is done; returns how many it answered.
class ScriptedDevice {
public:
    // The thread starts inside the initializer list and uses line_ and done_ at once, so both must
    // be constructed before peer_.
    explicit ScriptedDevice(Answer answer)
        : peer_(std::async(std::launch::async, [this, answer] {
              int answered = 0;
              while (!done_) {
                  // The 200 ms limit is what lets the loop come back to done_ when no request
                  // arrives; a wait without end would leave finish() hanging.
                  const Bytes request = ReadRequest(line_, 200);
                  if (request.empty())
                      continue;
                  line_.writeMaster(answer(request));
                  ++answered;
              }
              return answered;
          })) {}
    // Joins the thread before the members go, also when a failed ASSERT leaves the test early.
    ~ScriptedDevice() { finish(); }
    // get() waits for the loop to end and empties the future, so valid() keeps the destructor from
    // calling get() a second time after a test has called finish().
    int finish() {
        done_ = true;
        return peer_.valid() ? peer_.get() : answered_;
    }
    const std::string& path() const { return line_.slavePath(); }

private:
    ravelin_test::PtyPair line_;
    // Atomic because the test's thread sets it while the device's thread reads it.
    std::atomic<bool> done_{false};
    int answered_ = 0;
    // Keep this the last member: members are constructed in the order they are declared, and the
    // thread it holds uses the ones above.
    std::future<int> peer_;
};

// Builds the reply once, with a good CRC added, and gives it whatever the request was. The lambda
// keeps its own copy, since the local is gone by the time the device answers.
Answer Always(const char* withoutCrc) {
    const Bytes reply = WithTestCrc(Frame(withoutCrc));
    return [reply](const Bytes&) { return reply; };
}

// A command and the reply that must not pass as its answer.
struct MismatchRow {
    const char* name;
    std::vector<std::string> args;
    Answer answer;
};

// The replies have the length the right one would have, so the CRC is found and holds, and it is
// the contents that must be refused. Reading 17 coils shows the trick: 3 data bytes and 5 others
// make 8, exactly the length of the request, so a bare echo passes the CRC check.
const MismatchRow kRows[] = {
    {"ReadRegistersAnsweredByFunction04", {"read-registers", "0", "2"},
     Always("01 04 04 12 34 56 78")},
    {"ReadInputRegistersAnsweredByFunction03", {"read-input-registers", "0"},
     Always("01 03 02 00 07")},
    {"ReadCoilsAnsweredByTheirOwnEcho", {"read-coils", "0", "17"},
     [](const Bytes& request) { return request; }},
    {"ReadInputsFromAnotherStation", {"read-inputs", "0", "10"}, Always("02 02 02 01 02")},
    {"ReadInputsWithTooFewBytes", {"read-inputs", "0", "10"}, Always("01 02 01 01 00")},
    {"ReadRegistersWithByteCountZero", {"read-registers", "0", "2"},
     Always("01 03 00 00 00 00 00")},
    {"ReadRegistersWithTooSmallAByteCount", {"read-registers", "0", "2"},
     Always("01 03 02 12 34 56 78")},
    {"WriteRegisterEchoedAtAnotherAddress", {"write-register", "0", "1234"},
     Always("01 06 00 01 12 34")},
    {"WriteRegistersEchoedWithAnotherQuantity", {"write-registers", "0", "1,2"},
     Always("01 10 00 00 00 03")},
    {"WriteCoilsEchoedWithAnotherQuantity", {"write-coils", "0", "1,0,1"},
     Always("01 0F 00 00 00 02")},
    {"WriteCoilsEchoedAtAnotherAddress", {"write-coils", "0", "1,0,1"},
     Always("01 0F 00 01 00 03")},
    {"ReadOf2000CoilsWithTheQuantitysLowByte", {"read-coils", "0", "2000"},
     [](const Bytes&) {
         Bytes reply(3 + 250, 0x55); // 255 bytes with the CRC, where the check looks for it
         reply[0] = 0x01;
         reply[1] = 0x01;
         // 2000 coils take 250 data bytes, so the right byte count is 0xFA. 2000 is 0x07D0, and
         // its low byte D0 stands here instead.
         reply[2] = 0xD0;
         return WithTestCrc(reply);
     }},
    {"WriteCoilEchoedOff", {"write-coil", "3", "on"}, Always("01 05 00 03 00 00")},
    {"ReadPlcAddressWithByteCountZero", {"read-plc-address"}, Always("00 03 00 00 00")},
    {"WritePlcAddressEchoedWithAnotherValue", {"--yes", "write-plc-address", "2"},
     Always("00 06 4D 00 00 03")},
    {"ReadBaudFromAnotherStation", {"read-baud"}, Always("02 03 02 00 01")},
    {"WriteBaudEchoedWithAnotherCode", {"write-baud", "1"}, Always("01 06 4D 01 00 02")},
};

class CliMismatch : public ::testing::TestWithParam<MismatchRow> {};

TEST_P(CliMismatch, IsNotCorrectAndExits2) {
    const MismatchRow& row = GetParam();
    // One device serves both runs below, the text one and the JSON one.
    ScriptedDevice device(row.answer);
    std::vector<std::string> args = {"-p", device.path(), "-w", "1000"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const CliResult text = RunCli(args);
    EXPECT_EQ(text.status, 2) << text.out << text.err;
    // The newline in front makes sure the verdict starts a line of its own.
    EXPECT_NE(text.out.find("\nReply does not match the request!\n"), std::string::npos)
        << text.out;
    args.insert(args.begin(), "--json");
    const CliResult json = RunCli(args);
    EXPECT_EQ(json.status, 2) << json.err;
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    EXPECT_EQ(lines[0]["status"].toString(), "mismatch");
    EXPECT_EQ(lines[0]["verdict"].toString(), "Reply does not match the request!");
    // The reply carried data in many rows, yet none of it may be reported as values.
    EXPECT_TRUE(lines[0]["values"].toArray().isEmpty());
    // Two runs, two requests: a mismatch is not tried again.
    EXPECT_EQ(device.finish(), 2);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CliMismatch, ::testing::ValuesIn(kRows),
                         ravelin_test::RowName());

// A reply given to every try of a scan, and how the scan should describe it.
struct ScanRow {
    const char* name;
    Answer answer;
    const char* lastTry; // what the text output says of the sixth try
    const char* kind;    // how the summary names these answers
};

// In the first row the register is AB FA, and the station named is 250, which is the low byte FA
// alone. The first two replies are well formed but name no usable station; the last two do not
// answer the request, and the summary words the two kinds differently.
const ScanRow kScanRows[] = {
    {"Station250IsNoStation", Always("00 03 02 AB FA"),
     "19200,O,8,1: Correct!, but station 250 is no station (a station address is 1..247)\n",
     "answers naming no station"},
    {"Station0IsNoStation", Always("00 03 02 00 00"),
     "19200,O,8,1: Correct!, but station 0 is no station (an address of 0 is the broadcast "
     "address)\n",
     "answers naming no station"},
    {"ByteCountZeroIsNoAnswer", Always("00 03 00 00 00"),
     "19200,O,8,1: Reply does not match the request!\n", "answers with errors"},
    {"Function04IsNoAnswer", Always("00 04 02 00 07"),
     "19200,O,8,1: Reply does not match the request!\n", "answers with errors"},
};

class CliScanFindsNothing : public ::testing::TestWithParam<ScanRow> {};

TEST_P(CliScanFindsNothing, SaysWhatWasWrongWithEachAnswerAndExits2) {
    const ScanRow& row = GetParam();
    ScriptedDevice device(row.answer);
    const CliResult r = RunCli({"-p", device.path(), "-w", "300", "scan"});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    // stdout must not contain "found" at all; the "no station found" summary belongs to stderr.
    EXPECT_EQ(r.out.find("found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(row.lastTry), std::string::npos) << r.out;
    const std::string lastTry = row.lastTry;
    // Drops the line settings before the first colon, which differ from try to try, and keeps the
    // reason, which is the same for all six.
    const std::string why = lastTry.substr(lastTry.find(':'));
    std::size_t tries = 0;
    // Searching again from at + 1 steps past the match just counted.
    for (std::size_t at = r.out.find(why); at != std::string::npos; at = r.out.find(why, at + 1))
        ++tries;
    EXPECT_EQ(tries, 6u) << "each try says what was wrong: " << r.out;
    EXPECT_EQ(r.err, std::string("ravelin-cli: scan: no station found; ") + row.kind +
                         " at 9600,N,8,1, 9600,E,8,1, 9600,O,8,1, 19200,N,8,1, 19200,E,8,1, "
                         "19200,O,8,1\n");
    EXPECT_EQ(device.finish(), 6);
}

INSTANTIATE_TEST_SUITE_P(Replies, CliScanFindsNothing, ::testing::ValuesIn(kScanRows),
                         ravelin_test::RowName());

// A station 0 at one try and an error at another are each named.
TEST(CliScan, NamesEachKindOfAnswerWhereItCame) {
    // Declared before the device so that it outlives the thread that counts in it.
    int tries = 0;
    ScriptedDevice device([&tries](const Bytes&) {
        // Tries 1, 3 and 5 name station 0, and tries 2, 4 and 6 answer with function 04. The
        // summary must therefore split the six settings alternately between its two lists.
        return WithTestCrc(Frame(++tries % 2 ? "00 03 02 00 00" : "00 04 02 00 07"));
    });
    const CliResult r = RunCli({"-p", device.path(), "-w", "300", "scan"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "ravelin-cli: scan: no station found; answers naming no station at "
                     "9600,N,8,1, 9600,O,8,1, 19200,E,8,1; answers with errors at 9600,E,8,1, "
                     "19200,N,8,1, 19200,O,8,1\n");
    EXPECT_EQ(device.finish(), 6);
}

// The first try that names a station 1..247 is the one found.
TEST(CliScan, FindsTheFirstRealStation) {
    int tries = 0;
    ScriptedDevice device([&tries](const Bytes&) {
        // F8 is 248, one past the last valid address, and F7 is 247, the last valid one. The first
        // two tries are turned down and the third is accepted, at the third setting, 9600,O,8,1.
        return WithTestCrc(Frame(++tries < 3 ? "00 03 02 00 F8" : "00 03 02 00 F7"));
    });
    const CliResult r = RunCli({"-p", device.path(), "-w", "300", "scan"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("found: station 247 at 9600,O,8,1\n"), std::string::npos) << r.out;
    // Three requests and no more: the scan stops at the first station it finds.
    EXPECT_EQ(device.finish(), 3);
}

} // namespace
} // namespace cli_test
