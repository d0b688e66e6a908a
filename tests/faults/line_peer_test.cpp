// The test peer's own tools against frames printed in the requirements: its CRC, and
// its frame check, which must catch a length that does not fit the function code.
#include "tests/faults/console_on_pty.h"

namespace {

TEST(LinePeerTools, CrcMatchesPrintedFrames) {
    const char* const printed[] = {
        "01 03 00 00 00 0A C5 CD", "01 83 02 C0 F1",
        "01 06 00 00 12 34 84 BD", "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C",
        "01 01 01 05 91 8B",
    };
    for (const char* frame : printed) {
        SCOPED_TRACE(frame);
        const Bytes bytes = Frame(frame);
        EXPECT_TRUE(HasValidCrc(bytes));
        EXPECT_EQ(WithTestCrc(Bytes(bytes.begin(), bytes.end() - 2)), bytes);
    }
}

TEST(LinePeerTools, FrameCheckCatchesWrappedLengths) {
    struct Row {
        const char* frame;
        bool wellFormed;
    };
    const Row rows[] = {
        {"01 03 00 00 00 0A C5 CD", true},
        {"01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C", true},
        {"01 10 00 00 00 00 00 09 50", true},
        {"01 03 00 00 00 0A C5 CE", false},          // CRC
        {"01 03 00 00 00 0A C5", false},             // one byte short
        {"01 10 00 00 00 03 02 01 23 00 00", false}, // byte count not twice the quantity
        {"01 77 00 00 00 01 00 00", false},          // no such request
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        Bytes frame = Frame(row.frame);
        if (std::string(row.frame) == "01 10 00 00 00 03 02 01 23 00 00")
            frame = WithTestCrc(Frame("01 10 00 00 00 03 02 01 23"));
        EXPECT_EQ(RequestProblem(frame).empty(), row.wellFormed) << RequestProblem(frame);
    }
}

} // namespace
