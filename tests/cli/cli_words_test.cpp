// A request as ravelin-cli's words: taken back by the cli's own parser, the words give a
// request that puts the same frame on the line; a request no command sends has no words.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "exchange/cli_words.h"
#include "protocol/modbus_rtu.h"

#include <gtest/gtest.h>

namespace {

using exchange::Request;
using Words = std::vector<std::string>;

// The function is cast from a bare number, so a row can hold one outside the commands, such as
// 0x07. The count is given apart from the values and not checked against them: a write row has to
// keep the two in step itself.
Request R(std::uint8_t function, std::uint8_t station, std::int32_t address, unsigned count,
          std::vector<std::int32_t> values = {}) {
    Request r;
    r.function = static_cast<protocol::Function>(function);
    r.station = station;
    r.address = address;
    r.count = count;
    r.values = std::move(values);
    return r;
}

// A row with std::nullopt expects no words at all, and its request is never built into a frame.
struct WordsCase {
    const char* name;
    Request request;
    std::optional<Words> words;
};

// The pairs that matter sit at the edges. 125 registers have words and 126 have none; station 247
// has them and 248 has not. The register 0x4D00 gets its own command only at station 0: read at
// station 4 it is a plain read-registers. A written value of 300 falls back to write-register with
// 012C, which is 300 in hex.
const WordsCase kCases[] = {
    {"read registers", R(0x03, 7, 0x10, 4), Words{"-a", "7", "read-registers", "0x0010", "4"}},
    {"read the most registers", R(0x03, 1, 0xFF00, 125),
     Words{"-a", "1", "read-registers", "0xFF00", "125"}},
    {"an address past 16 bits: the frame's", R(0x03, 1, 0x10005, 1),
     Words{"-a", "1", "read-registers", "0x0005", "1"}},
    {"read input registers", R(0x04, 2, 0x20, 3),
     Words{"-a", "2", "read-input-registers", "0x0020", "3"}},
    {"read coils", R(0x01, 1, 0x0A, 255), Words{"-a", "1", "read-coils", "0x000A", "255"}},
    {"read discrete inputs", R(0x02, 247, 5, 3), Words{"-a", "247", "read-inputs", "0x0005", "3"}},
    {"write one register", R(0x06, 1, 5, 1, {0xABCD}),
     Words{"-a", "1", "write-register", "0x0005", "ABCD"}},
    {"write one register as a broadcast", R(0x06, 0, 5, 1, {0x12}),
     Words{"-a", "0", "write-register", "0x0005", "0012"}},
    {"write registers", R(0x10, 1, 0x1F, 3, {0x123, 0x12, 0x1214}),
     Words{"-a", "1", "write-registers", "0x001F", "0123,0012,1214"}},
    {"write a coil", R(0x05, 1, 3, 1, {1}), Words{"-a", "1", "write-coil", "0x0003", "on"}},
    {"write coils", R(0x0F, 1, 0x10, 3, {0, 1, 0}),
     Words{"-a", "1", "write-coils", "0x0010", "0,1,0"}},
    {"read the station address", R(0x03, 0, kPlcAddrRegister, 1), Words{"read-plc-address"}},
    {"write the station address", R(0x06, 0, kPlcAddrRegister, 1, {7}),
     Words{"write-plc-address", "7"}},
    {"read the baud code", R(0x03, 9, kBaudRegister, 1), Words{"-a", "9", "read-baud"}},
    {"write the baud code", R(0x06, 9, kBaudRegister, 1, {1}),
     Words{"-a", "9", "write-baud", "0001"}},
    {"the station address register of one station: a plain read", R(0x03, 4, kPlcAddrRegister, 1),
     Words{"-a", "4", "read-registers", "0x4D00", "1"}},
    {"a station address write-plc-address refuses: the plain write of the same frame",
     R(0x06, 0, kPlcAddrRegister, 1, {300}), Words{"-a", "0", "write-register", "0x4D00", "012C"}},
    {"no registers", R(0x03, 1, 0, 0), std::nullopt},
    {"too many registers", R(0x03, 1, 0, 126), std::nullopt},
    {"no registers written", R(0x10, 1, 0, 0), std::nullopt},
    {"a station above 247", R(0x03, 248, 0, 1), std::nullopt},
    {"a function no command has", R(0x07, 1, 0, 0), std::nullopt},
};

TEST(CliWords, EachRequestAndTheFrameItsWordsSend) {
    for (const WordsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<Words> words = exchange::CliWords(c.request);
        // Both sides are optionals, so this also checks that a request without words gives none. A
        // failed ASSERT ends the whole test, and later rows do not run.
        ASSERT_EQ(words, c.words);
        if (!words)
            continue;
        // The words carry neither a port nor a yes, so both are put in front here. Nothing is
        // opened: the arguments are only parsed and built into a frame.
        Words args = {"-p", "/dev/null", "--yes"};
        args.insert(args.end(), words->begin(), words->end());
        const cli::ParseResult parsed = cli::ParseArguments(args);
        // The text after << is evaluated only on failure, when the variant does hold the
        // UsageError that std::get asks for.
        ASSERT_TRUE(std::holds_alternative<cli::Invocation>(parsed))
            << std::get<cli::UsageError>(parsed).message;
        const cli::BuildResult built = cli::BuildRequest(std::get<cli::Invocation>(parsed));
        ASSERT_TRUE(std::holds_alternative<Request>(built))
            << std::get<cli::UsageError>(built).message;
        const exchange::Frame sent = exchange::BuildFrame(std::get<Request>(built));
        const exchange::Frame wanted = exchange::BuildFrame(c.request);
        // Two empty frames would compare equal and prove nothing, so the wanted one must hold
        // bytes.
        ASSERT_FALSE(wanted.sent().empty());
        // Bytes are compared, not requests: address 0x10005 comes back as 0x0005, yet both give
        // the same frame.
        EXPECT_TRUE(std::ranges::equal(sent.sent(), wanted.sent()));
    }
}

} // namespace
