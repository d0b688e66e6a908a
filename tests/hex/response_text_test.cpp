// The Response text stays bounded whatever arrives: the first 64 KiB of hex, then counts.
#include "hex/response_text.h"
#include "tests/support/named_rows.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ravelin_test::PrintTo;

using Bytes = std::vector<std::uint8_t>;

// The default value is the byte that the bound test below expects as "AB ". The parentheses
// matter: braces would ask for a list of two elements instead of count copies.
Bytes Filled(std::size_t count, std::uint8_t value = 0xAB) {
    return Bytes(count, value);
}

// The arguments of one append: how many bytes to hand over and how many were reported lost with
// them.
struct Chunk {
    std::size_t bytes;
    std::uint64_t dropped;
};

struct BoundCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::size_t hexBytes;   // bytes shown as hex
    std::size_t lineBreaks; // between hex lines
    std::uint64_t notShown; // counted in the note
    std::uint64_t dropped;  // counted in the overrun note
};
// 64 KiB hold 21 full lines of 1024 bytes (3,072 + 2 characters each) and 690 bytes more.
constexpr std::size_t kShownBytes = 21 * 1024 + (65536 - 21 * 3074) / 3;

// The hex ends after 21 * 1024 + 327 = 21831 bytes, so the three appends totalling 60005 bytes
// leave 38174 uncounted in hex and named in the note. A line break belongs to the byte that
// follows it: 1024 bytes have none, 1025 have one.
const BoundCase kBoundCases[] = {
    {"reply_is_one_line_without_notes", {{9, 0}}, 9, 0, 0, 0},
    {"one_read_of_input_is_still_one_line", {{1024, 0}}, 1024, 0, 0, 0},
    {"byte_past_a_full_line_starts_the_next", {{1024, 0}, {1, 0}}, 1025, 1, 0, 0},
    {"flood_is_cut_at_64_KiB_and_counted",
     {{1 << 20, 0}},
     kShownBytes,
     21,
     (1 << 20) - kShownBytes,
     0},
    {"counts_add_up_over_many_appends",
     {{30000, 0}, {30000, 0}, {5, 0}},
     kShownBytes,
     21,
     60005 - kShownBytes,
     0},
    {"overrun_is_said_once_with_the_sum", {{4, 100}, {4, 23}}, 8, 0, 0, 123},
    {"overrun_without_a_byte_shown", {{0, 7}}, 0, 0, 0, 7},
};

// Row names keep to letters, digits and underscores, the characters GoogleTest accepts in the name
// of a parameterised test.
class ResponseBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ResponseBound, ShowsTheFirstBytesAndCountsTheRest) {
    const BoundCase& c = GetParam();
    std::string text;
    ResponseText response(text);
    for (const Chunk& chunk : c.chunks)
        response.append(Filled(chunk.bytes), chunk.dropped);

    // Built byte by byte, apart from the code under test. The break goes in before a byte, never
    // after one, so a full last line ends without it.
    std::string expected;
    for (std::size_t k = 0; k < c.hexBytes; ++k) {
        if (k > 0 && k % ResponseText::kBytesPerLine == 0)
            expected += "\r\n";
        expected += "AB ";
    }
    std::string notes;
    // A note starts on a new line unless nothing stands above it, as in the row where bytes were
    // dropped but none shown. It reads expected, so the hex must be complete before the first
    // call.
    const auto note = [&](const std::string& line) {
        notes += (expected.empty() && notes.empty() ? "" : "\r\n") + line;
    };
    if (c.notShown > 0)
        note("\u2026 " + std::to_string(c.notShown) + " more bytes not shown");
    if (c.dropped > 0)
        note("\u2026 input overrun: " + std::to_string(c.dropped) + " bytes dropped");
    EXPECT_EQ(text, expected + notes);
    // The limit is on the hex alone; the notes come on top of it.
    EXPECT_LE(expected.size(), ResponseText::kShownChars);
    EXPECT_EQ(static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n')),
              c.lineBreaks);
    EXPECT_EQ(response.notShown(), c.notShown);
    EXPECT_EQ(response.dropped(), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Rows, ResponseBound, ::testing::ValuesIn(kBoundCases),
                         ravelin_test::RowName());

TEST(ResponseText, AppendKeepsEverythingBeforeTheNotes) {
    std::string text;
    ResponseText response(text);
    // The return value is the offset up to which the old text was kept: 0 at first, then 6 because
    // "01 03 " stays, then 9, where the note stood after "04 ".
    EXPECT_EQ(response.append(Bytes{0x01, 0x03}, 0), 0u);
    const std::string before = text;
    EXPECT_EQ(response.append(Bytes{0x04}, 5), before.size());
    EXPECT_EQ(text.substr(0, before.size()), before);
    const std::size_t hexEnd = text.find("\r\n");
    // The notes go and come back after the new bytes.
    EXPECT_EQ(response.append(Bytes{0x05}, 0), hexEnd);
    EXPECT_EQ(text, "01 03 04 05 \r\n\u2026 input overrun: 5 bytes dropped");
}

TEST(ResponseText, EmptiedTextStartsOver) {
    std::string text;
    ResponseText response(text);
    // Far more than is shown, plus a dropped count, so both counters are nonzero before the text
    // is cleared. The object has to notice the empty text by itself, since nothing else tells it
    // to reset.
    response.append(Filled(100000), 9);
    text.clear(); // a new command
    response.append(Bytes{0x11}, 0);
    EXPECT_EQ(text, "11 ");
    EXPECT_EQ(response.notShown(), 0u);
    EXPECT_EQ(response.dropped(), 0u);
}

// Text that was there before the object was made counts as hex already shown: the new byte follows
// it with no break and no loss.
TEST(ResponseText, TextSetElsewhereIsKeptAndAppendedTo) {
    std::string text = "01 02 ";
    ResponseText response(text);
    response.append(Bytes{0x03}, 0);
    EXPECT_EQ(text, "01 02 03 ");
}

} // namespace
