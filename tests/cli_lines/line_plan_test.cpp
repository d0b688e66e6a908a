// The options of a test-line run checked together, and COUNT and typed writes turned into the
// registers the commands send. The register words are written out by hand.
#include "cli/line_loop.h"
#include "cli/line_plan.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Checks that PlanLine turns an Invocation into either a LinePlan or a UsageError, and that
// RunLineSteps then carries out such a plan. Given, Typed and With build the invocations, from
// plain words up to arbitrary option changes. The planning tests look at rewritten arguments,
// refusal messages, parsed limits and station lists. The loop tests hand RunLineSteps a plan, a
// hand-moved clock, a step callback with canned results and a callback that collects the summary,
// so neither a device nor real time is involved.
Invocation Given(std::vector<std::string> words) {
    Invocation inv;
    // words must hold at least the command, because front() on an empty vector is undefined.
    // Whatever follows becomes the arguments, so argument 0 is the second word.
    inv.command = words.front();
    inv.arguments.assign(words.begin() + 1, words.end());
    return inv;
}

struct RewriteCase {
    const char* name;
    Invocation inv;
    const char* argument; // what the command gets as its second argument
};

Invocation Typed(std::vector<std::string> words, values::Type type, const char* order = nullptr) {
    Invocation inv = Given(std::move(words));
    inv.line.type = type;
    // The order stays as Invocation has it unless one is given. Lowercase is accepted too: rows
    // below pass "ba" and "cdab".
    if (order != nullptr)
        inv.line.order = values::ParseOrder(order);
    return inv;
}

TEST(LinePlan, TypedCountsAndWritesBecomeRegisters) {
    // Written registers come out as hexadecimal words without leading zeros. As f32, 3.25 is
    // 0x40500000, giving 4050,0; CDAB swaps the two words, and DCBA reverses the bytes to 00 00 50
    // 40, hence 0,5040. Decimal 4660 is 0x1234. The u64 is 0x0102030405060708, so its words last
    // to first read 708,506,304,102. The f64 3.25 is 0x400A000000000000, whose reversed bytes end
    // in 0A40. COUNTs stay decimal and are multiplied by the registers per value, while text takes
    // half its characters rounded up: 7 need 4.
    const RewriteCase cases[] = {
        {"two f32 values are four registers",
         Typed({"read-registers", "0x10", "2"}, values::Type::F32), "4"},
        {"no COUNT is one value of two registers",
         Typed({"read-input-registers", "0"}, values::Type::S32), "2"},
        {"a u16 COUNT stays", Typed({"read-registers", "0", "7"}, values::Type::U16), "7"},
        {"3.25 high word first", Typed({"write-registers", "0x10", "3.25"}, values::Type::F32),
         "4050,0"},
        {"3.25 low word first",
         Typed({"write-registers", "0x10", "3.25"}, values::Type::F32, "CDAB"), "0,4050"},
        {"3.25 fully reversed",
         Typed({"write-registers", "0x10", "3.25"}, values::Type::F32, "DCBA"), "0,5040"},
        {"s16 negatives", Typed({"write-registers", "0", "-1,-2"}, values::Type::S16), "FFFF,FFFE"},
        {"s32 -1 and 1", Typed({"write-registers", "0", "-1,1"}, values::Type::S32),
         "FFFF,FFFF,0,1"},
        {"a decimal u16 for write-register",
         Typed({"write-register", "5", "4660"}, values::Type::U16), "1234"},
        {"BA swaps a u16's bytes", Typed({"write-register", "5", "4660"}, values::Type::U16, "ba"),
         "3412"},
        {"three u64 values are twelve registers",
         Typed({"read-registers", "0", "3"}, values::Type::U64), "12"},
        {"no COUNT is one f64 of four registers", Typed({"read-registers", "0"}, values::Type::F64),
         "4"},
        {"seven characters of text are four registers",
         Typed({"read-registers", "0", "7"}, values::Type::Text), "4"},
        {"u64 bytes 01..08 low word first",
         Typed({"write-registers", "0", "72623859790382856"}, values::Type::U64, "GHEFCDAB"),
         "708,506,304,102"},
        {"s64 -2 bytes swapped",
         Typed({"write-registers", "0", "-2"}, values::Type::S64, "BADCFEHG"),
         "FFFF,FFFF,FFFF,FEFF"},
        {"f64 3.25 fully reversed",
         Typed({"write-registers", "0", "3.25"}, values::Type::F64, "HGFEDCBA"), "0,0,0,A40"},
        {"text two characters a register, a NUL after an odd one",
         Typed({"write-registers", "0", "ABC"}, values::Type::Text), "4142,4300"},
        {"text with a comma is one text",
         Typed({"write-registers", "0", "A,B"}, values::Type::Text), "412C,4200"},
        {"text bytes swapped", Typed({"write-registers", "0", "ABC"}, values::Type::Text, "BA"),
         "4241,43"},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanResult r = PlanLine(c.inv);
        // The UsageError is read only when the assertion fails, as the streamed message is not
        // evaluated otherwise; on a LinePlan that std::get would throw.
        ASSERT_TRUE(std::holds_alternative<LinePlan>(r)) << std::get<UsageError>(r).message;
        // Argument 1 must exist even where the row gave only an address: PlanLine has to add the
        // COUNT itself, and at() throws if it did not.
        EXPECT_EQ(std::get<LinePlan>(r).inv.arguments.at(1), c.argument);
    }
}

struct RefusalCase {
    const char* name;
    Invocation inv;
    const char* says;
};

// Changes and returns its own copy of inv. set is a plain function pointer, so the lambdas passed
// in cannot capture anything.
Invocation With(Invocation inv, void (*set)(Invocation&)) {
    set(inv);
    return inv;
}

TEST(LinePlan, OptionsThatDoNotGoTogetherAreUsageErrors) {
    // The bounds follow from 125 registers per read and 123 per write. An f32 takes two, so 62 can
    // be read (124) and 61 written (122); text packs two characters per register, giving 250 and
    // 246. The 64-bit integer rows sit one step past the range: 18446744073709551616 is 2^64 and
    // -9223372036854775809 is -2^63 - 1. Messages show the order in uppercase even when it was
    // typed as cdab.
    const RefusalCase cases[] = {
        {"63 f32 values are more than 125 registers",
         Typed({"read-registers", "0", "63"}, values::Type::F32),
         "COUNT \"63\" is not a count (decimal 1..62 f32 values)"},
        {"62 f32 values to write are more than 123 registers",
         Typed({"write-registers", "0",
                "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                "1,1"},
               values::Type::F32),
         "is not a list of 1..61 f32 values"},
        {"a float that is no float", Typed({"write-registers", "0", "1.5,x"}, values::Type::F32),
         "value \"x\" is not one of the f32 values"},
        {"a 32-bit type for the one-register write",
         Typed({"write-register", "0", "1"}, values::Type::U32),
         "--type u32 takes 2 registers here (write-registers writes them)"},
        {"two values for write-register", Typed({"write-register", "0", "1,2"}, values::Type::U16),
         "VALUE \"1,2\""},
        {"a word order for a 16-bit type",
         Typed({"read-registers", "0"}, values::Type::S16, "CDAB"),
         "--order CDAB: s16 takes AB or BA"},
        {"a 32-bit order for a 64-bit type",
         Typed({"read-registers", "0"}, values::Type::U64, "cdab"),
         "--order CDAB: u64 takes ABCDEFGH, GHEFCDAB, BADCFEHG or HGFEDCBA"},
        {"a 64-bit order for a 32-bit type",
         Typed({"read-registers", "0"}, values::Type::F32, "HGFEDCBA"),
         "--order HGFEDCBA: f32 takes ABCD, CDAB, BADC or DCBA"},
        {"a u64 above its range",
         Typed({"write-registers", "0", "18446744073709551616"}, values::Type::U64),
         "value \"18446744073709551616\" is not one of the u64 values"},
        {"an s64 below its range",
         Typed({"write-registers", "0", "-9223372036854775809"}, values::Type::S64),
         "value \"-9223372036854775809\" is not one of the s64 values"},
        {"an f64 out of its range", Typed({"write-registers", "0", "1e400"}, values::Type::F64),
         "value \"1e400\" is not one of the f64 values"},
        {"text that is not ASCII",
         Typed({"write-registers", "0", "caf\xC3\xA9"}, values::Type::Text),
         "is not 1..246 printable ASCII characters"},
        {"more than 250 characters of text",
         Typed({"read-registers", "0", "251"}, values::Type::Text),
         "COUNT \"251\" is not a count (decimal 1..250 text characters)"},
        {"three characters for write-register",
         Typed({"write-register", "0", "ABC"}, values::Type::Text),
         "--type text takes 2 registers here (write-registers writes them)"},
        {"an order without a type",
         With(Given({"read-registers", "0"}),
              [](Invocation& i) { i.line.order = values::ParseOrder("BA"); }),
         "--order: gives the byte order of a --type"},
        {"a type for coils", Typed({"read-coils", "0"}, values::Type::U16),
         "--type: read-coils has no register values to type"},
        {"--count without --poll",
         With(Given({"read-baud"}), [](Invocation& i) { i.line.count = 3; }),
         "--count: counts polls, and needs --poll MS"},
        {"--csv and --json",
         With(Given({"read-baud"}),
              [](Invocation& i) {
                  i.line.csv = true;
                  i.json = true;
              }),
         "--csv and --json: give one of them"},
        {"a limit on a write",
         With(Given({"write-coil", "0", "on"}), [](Invocation& i) { i.line.expects = {"1"}; }),
         "--expect: write-coil reads no values"},
        {"a limit that is not the type",
         With(Typed({"read-registers", "0"}, values::Type::U16),
              [](Invocation& i) { i.line.expects = {"-1"}; }),
         "--expect: \"-1\" is not a u16 value or MIN..MAX (MIN not above MAX)"},
        {"two limits for three values",
         With(Given({"read-registers", "0", "3"}),
              [](Invocation& i) {
                  // COUNT is 3 here, and a list of limits fits only with one entry or with exactly
                  // as many as there are values.
                  i.line.expects = {"1", "2"};
              }),
         "--expect: 2 limits for 3 values (give one for all or one per value)"},
        {"three limits for one value",
         With(Given({"read-registers", "0"}),
              [](Invocation& i) {
                  i.line.expects = {"1", "2", "3"};
              }),
         "--expect: 3 limits for 1 value (give one for all or one per value)"},
        {"a station list for write-plc-address",
         With(Given({"write-plc-address", "3"}),
              [](Invocation& i) {
                  i.line.stations = {1, 2};
              }),
         "write-plc-address: a broadcast reaches every device at once and takes no list of "
         "stations (-a)"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanResult r = PlanLine(c.inv);
        ASSERT_TRUE(std::holds_alternative<UsageError>(r));
        // Only a fragment has to match, so a row can leave out long echoed input such as the
        // 62-value list.
        EXPECT_NE(std::get<UsageError>(r).message.find(c.says), std::string::npos)
            << std::get<UsageError>(r).message;
    }
}

TEST(LinePlan, LimitsAreReadInTheFormTheValuesShow) {
    Invocation untyped = Given({"read-registers", "0", "2"});
    // Without a type the limit is read as hexadecimal: 1000 becomes 0x1000 (4096), not decimal
    // 1000.
    untyped.line.expects = {"1000..1001"};
    const LinePlan hex = std::get<LinePlan>(PlanLine(untyped));
    EXPECT_FALSE(hex.typed);
    EXPECT_EQ(hex.type, values::Type::Hex) << "registers show in hexadecimal";
    EXPECT_EQ(hex.limits.front().min.bits, 0x1000u);
    Invocation station = Given({"read-plc-address"});
    // For this command the text is decimal: 10 stays 10, where a hexadecimal reading would give
    // 16.
    station.line.expects = {"10"};
    EXPECT_EQ(std::get<LinePlan>(PlanLine(station)).limits.front().min.bits, 10u)
        << "the station address shows in decimal";
}

TEST(LinePlan, StationsAreTheListOrTheOneStation) {
    Invocation one = Given({"read-baud"});
    one.slave = 9;
    EXPECT_EQ(std::get<LinePlan>(PlanLine(one)).stations, std::vector<int>{9});
    Invocation several = Given({"read-baud"});
    // The list keeps its given order, 4 before 2, and its first entry also becomes the slave of
    // the plan's invocation.
    several.line.stations = {4, 2};
    const LinePlan plan = std::get<LinePlan>(PlanLine(several));
    EXPECT_EQ(plan.stations, (std::vector<int>{4, 2}));
    EXPECT_EQ(plan.inv.slave, 4);
}

// A world whose clock moves 10 ms per step and never sleeps for real.
struct StepWorld {
    PollClock::time_point now{};
    // The callbacks hold a pointer to this StepWorld, so it must outlive the PollWorld and stay
    // where it is. Waiting sets the clock straight to the due time and returns true at once.
    PollWorld world() {
        return {[this] { return now; },
                [this](PollClock::time_point due) {
                    now = due;
                    return true;
                },
                [] { return false; }};
    }
};

TEST(LineLoop, EachPollRunsEveryStationInOrderAndTheWorstExitWins) {
    Invocation inv = Given({"read-baud"});
    inv.line.stations = {1, 3};
    // Two stations at 10 ms a step use 20 ms of each 100 ms period, which is why the summary
    // counts no late poll.
    inv.line.pollMs = 100;
    inv.line.count = 3;
    const LinePlan plan = std::get<LinePlan>(PlanLine(inv));
    StepWorld w;
    std::vector<int> order;
    std::string summary;
    const auto say = [&](std::string_view line) { summary += std::string(line) + "\n"; };
    const int exit = RunLineSteps(
        plan, w.world(),
        [&](int station) {
            // Recorded before the checks below, so the size already includes this step: 4 means
            // station 3 in the second poll.
            order.push_back(station);
            w.now += std::chrono::milliseconds(10);
            if (station == 3 && order.size() == 4)
                return StepResult{3, "no_response", std::nullopt};
            if (station == 3)
                return StepResult{5, "outside", std::chrono::microseconds(9000)};
            return StepResult{0, "correct", std::chrono::microseconds(8000)};
        },
        say);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 1, 3, 1, 3}));
    // Exit codes are ranked, not compared as numbers: 3 wins although 5 is greater.
    EXPECT_EQ(exit, 3) << "no response is worse than a value outside";
    // The step without a time counts in the tallies but not in the timings, which rest on five
    // replies: 8, 8, 8, 9 and 9 ms, median 8. The suggested waits are three times the station's
    // longest reply, 24 for 8 ms and 27 for 9 ms.
    EXPECT_EQ(summary, "polls: 3 (late: 0)\n"
                       "correct: 3, outside: 2, no_response: 1\n"
                       "round trip: min 8.0 ms, median 8.0 ms, max 9.0 ms\n"
                       "station 1: correct: 3\n"
                       "station 1: response p50 8.0 ms, p95 8.0 ms, p99 8.0 ms, max 8.0 ms; "
                       "suggested --wait 24\n"
                       "station 3: outside: 2, no_response: 1\n"
                       "station 3: response p50 9.0 ms, p95 9.0 ms, p99 9.0 ms, max 9.0 ms; "
                       "suggested --wait 27\n");
}

// Without --poll each station runs once, and a list ends with each one's figures (none with
// --quiet).
TEST(LineLoop, WithoutPollEachStationOnceThenEachOnesFigures) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "text");
        Invocation inv = Given({"read-baud"});
        // pollMs is left alone, so one pass over the list is expected, without the polls and round
        // trip lines of a polled run.
        inv.line.stations = {5, 6, 7};
        inv.quiet = quiet;
        const LinePlan plan = std::get<LinePlan>(PlanLine(inv));
        StepWorld w;
        std::vector<int> order;
        std::string summary;
        const auto say = [&](std::string_view line) { summary += std::string(line) + "\n"; };
        const int exit = RunLineSteps(
            plan, w.world(),
            [&](int station) {
                order.push_back(station);
                // Station 6 has a response time of 0.9 ms but also gives 14000 µs as a fourth
                // value, and the suggested wait matches that: 14, not three times 0.9. The other
                // stations give no time and are reported as having no replies.
                return station == 6 ? StepResult{1, "exception", std::chrono::microseconds(900),
                                                 std::chrono::microseconds(14000)}
                                    : StepResult{0, "x", std::nullopt};
            },
            say);
        EXPECT_EQ(order, (std::vector<int>{5, 6, 7}));
        // Quiet drops only the summary: the stations are still run, and exit code 1 from station 6
        // wins over the zeros before and after it.
        EXPECT_EQ(exit, 1);
        EXPECT_EQ(summary, quiet ? ""
                                 : "station 5: x: 1\n"
                                   "station 5: response: no replies\n"
                                   "station 6: exception: 1\n"
                                   "station 6: response p50 0.9 ms, p95 0.9 ms, p99 0.9 ms, "
                                   "max 0.9 ms; suggested --wait 14\n"
                                   "station 7: x: 1\n"
                                   "station 7: response: no replies\n");
    }
}

} // namespace
} // namespace cli
