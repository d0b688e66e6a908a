// The functions plcsim serves on a line: exactly those its --help lists, each answered, any
// other refused with exception 01; report server ID with plcsim's own identity; a write of
// several coils or registers whose byte count does not fit its quantity refused with
// exception 03; the longest coil runs of functions 15 and 01.
#include "plcsim_fixture.h"
#include "plcsim_malformed_cases.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace plcsim_test {
namespace {

using ravelin_test::PrintTo;

// The reply to `frame` (unit id and PDU) without its CRC, printed; the length of `reply`
// sets how many bytes to wait for, none the whole wait. What came is printed whole if it
// does not end in its CRC.
std::string Exchange(PlcsimProcess& sim, const Bytes& frame, const Bytes& reply) {
    Bytes got = sim.Exchange(WithTestCrc(frame), reply.empty() ? 0 : reply.size() + 2);
    if (got.size() >= 4 && WithTestCrc(Bytes(got.begin(), got.end() - 2)) == got)
        got.resize(got.size() - 2);
    return SpacedHex(got);
}

std::string Exchange(PlcsimProcess& sim, const char* frame, const char* reply) {
    return Exchange(sim, Frame(frame), Frame(reply));
}

std::string Spaced(const char* printed) {
    return SpacedHex(Frame(printed));
}

// "plcsim 1.0.0.1" gives the version.
std::string Version() {
    const std::string line = CommandOutput(std::string(PLCSIM_PATH) + " --version");
    return line.substr(line.find(' ') + 1, line.find('\n') - line.find(' ') - 1);
}

// Report server ID's reply: the station as server ID, run status ON, plcsim's own name.
Bytes ServerIdReply(std::uint8_t station) {
    const std::string text = "Ravelin plcsim " + Version();
    Bytes reply = {station, 0x11, static_cast<std::uint8_t>(text.size() + 2), station, 0xFF};
    for (const char c : text)
        reply.push_back(static_cast<std::uint8_t>(c));
    return reply;
}

// One request of each function served and its reply as plcsim starts; report server ID,
// whose text holds the version, is checked on its own.
struct Served {
    std::uint8_t function;
    const char* request;
    const char* reply;
};

constexpr Served kServed[] = {
    {0x01, "01 01 00 00 00 08", "01 01 01 55"},
    {0x02, "01 02 00 00 00 08", "01 02 01 49"},
    {0x03, "01 03 00 00 00 01", "01 03 02 10 00"},
    {0x04, "01 04 00 00 00 01", "01 04 02 20 00"},
    {0x05, "01 05 00 01 FF 00", "01 05 00 01 FF 00"},
    {0x06, "01 06 00 01 12 34", "01 06 00 01 12 34"},
    {0x0F, "01 0F 00 00 00 0A 02 FF 03", "01 0F 00 00 00 0A"},
    {0x10, "01 10 00 00 00 01 02 12 34", "01 10 00 00 00 01"},
    {0x11, "01 11", nullptr}, // ServerIdReply(1)
    {0x08, "01 08 00 00 A5 37", "01 08 00 00 A5 37"},
    {0x16, "01 16 00 01 00 F2 00 25", "01 16 00 01 00 F2 00 25"},
    {0x17, "01 17 00 05 00 01 00 05 00 01 02 AB CD", "01 17 02 AB CD"},
    {0x2B, "01 2B 0E 04 01", "01 2B 0E 04 83 00 00 01 01 06 50 4C 43 53 49 4D"},
};

// The functions the help's "Functions served" block names, as "FC16 (0x10)".
std::set<int> FunctionsInHelp() {
    const std::string help = CommandOutput(std::string(PLCSIM_PATH) + " --help");
    const auto from = help.find("Functions served");
    const std::string block = help.substr(from, help.find("\n\n", from) - from);
    std::set<int> functions;
    const std::regex code("FC[0-9]+ \\(0x([0-9A-F]{2})\\)");
    for (auto m = std::sregex_iterator(block.begin(), block.end(), code);
         m != std::sregex_iterator(); ++m)
        functions.insert(std::stoi((*m)[1], nullptr, 16));
    return functions;
}

TEST_F(PlcsimTest, ServesExactlyTheFunctionsItsHelpLists) {
    std::set<int> served;
    for (const Served& s : kServed)
        served.insert(s.function);
    EXPECT_EQ(FunctionsInHelp(), served);
    Start({});
    for (int function = 1; function < 0x80; ++function) {
        SCOPED_TRACE(function);
        const auto s = std::find_if(std::begin(kServed), std::end(kServed),
                                    [&](const Served& row) { return row.function == function; });
        const auto fc = static_cast<std::uint8_t>(function);
        if (s == std::end(kServed)) {
            const Bytes refused = {0x01, static_cast<std::uint8_t>(fc | 0x80), 0x01};
            EXPECT_EQ(Exchange(*sim_, Bytes{0x01, fc, 0, 0, 0, 1}, refused), SpacedHex(refused));
        } else {
            const Bytes reply = s->reply != nullptr ? Frame(s->reply) : ServerIdReply(1);
            EXPECT_EQ(Exchange(*sim_, Frame(s->request), reply), SpacedHex(reply));
        }
    }
}

TEST_F(PlcsimTest, ReportServerIdGivesPlcsimsOwnIdentity) {
    Start({"--address", "7"});
    const Bytes reply = ServerIdReply(7);
    EXPECT_EQ(Exchange(*sim_, Frame("07 11"), reply), SpacedHex(reply));
}

class PlcsimMalformedOnTheLine : public PlcsimTest,
                                 public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(PlcsimMalformedOnTheLine, IsAnsweredAsTheStandardSaysAndTheNextRequestServed) {
    const MalformedCase& c = GetParam();
    Start({});
    EXPECT_EQ(Exchange(*sim_, c.request, c.reply), Spaced(c.reply));
    for (const auto& [request, reply] : kFollowUps)
        EXPECT_EQ(Exchange(*sim_, request, reply), Spaced(reply)) << request;
}

INSTANTIATE_TEST_SUITE_P(Requests, PlcsimMalformedOnTheLine, ::testing::ValuesIn(kMalformed),
                         ravelin_test::RowName());

// A broadcast of each write is carried out without a reply (other broadcasts, in the table
// above, are neither carried out nor answered).
TEST_F(PlcsimTest, BroadcastWritesAreCarriedOutUnanswered) {
    const struct {
        const char* broadcast;
        const char* read;
        const char* reply;
    } rows[] = {
        {"00 05 00 11 FF 00", "01 01 00 10 00 08", "01 01 01 57"},
        {"00 06 00 10 AB CD", "01 03 00 10 00 01", "01 03 02 AB CD"},
        {"00 0F 00 10 00 08 01 0F", "01 01 00 10 00 08", "01 01 01 0F"},
        {"00 10 00 10 00 01 02 AB CD", "01 03 00 10 00 01", "01 03 02 AB CD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.broadcast);
        Start({});
        EXPECT_EQ(Exchange(*sim_, row.broadcast, ""), "");
        EXPECT_EQ(Exchange(*sim_, row.read, row.reply), Spaced(row.reply));
    }
}

// The largest coil write (1968 coils, a 255-byte frame) sticks, and the largest coil read
// (2000) gives it back with the coils after it as they were.
TEST_F(PlcsimTest, LongestCoilWriteAndReadRoundTrip) {
    constexpr int kWritten = 1968;
    constexpr int kRead = 2000;
    const auto on = [](int a) { return a < kWritten ? a % 5 == 0 : CoilOn(a); };
    const auto bit = [&](int a) { return static_cast<std::uint8_t>(on(a) ? 1 << (a % 8) : 0); };
    // Sized once: g++ 12 misreads a resize after a braced list as out of bounds.
    Bytes write(7 + kWritten / 8, 0);
    const std::uint8_t head[] = {0x01, 0x0F, 0x00, 0x00, kWritten >> 8, kWritten & 0xFF,
                                 kWritten / 8};
    std::copy(std::begin(head), std::end(head), write.begin());
    for (int a = 0; a < kWritten; ++a)
        write[7 + a / 8] |= bit(a);
    Start({});
    EXPECT_EQ(Exchange(*sim_, write, Frame("01 0F 00 00 07 B0")), Spaced("01 0F 00 00 07 B0"));
    Bytes expected(3 + (kRead + 7) / 8, 0);
    expected[0] = 0x01;
    expected[1] = 0x01;
    expected[2] = (kRead + 7) / 8;
    for (int a = 0; a < kRead; ++a)
        expected[3 + a / 8] |= bit(a);
    EXPECT_EQ(Exchange(*sim_, Frame("01 01 00 00 07 D0"), expected), SpacedHex(expected));
}

} // namespace
} // namespace plcsim_test
