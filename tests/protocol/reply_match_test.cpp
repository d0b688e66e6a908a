// The match of a reply against its request, over every function a command sends. The CRC is
// not the match's business (the check before it tests it), so the replies carry none.
#include "tests/protocol/receive_store.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The name is used only to label a failure, and the two frames are hex text
// that Frame turns into bytes.
struct MatchCase {
    const char* name;
    const char* request;
    const char* reply;
    // The verdict ReplyMatchesRequest must give. False covers foreign replies as well as frames
    // too short to judge.
    bool matches;
};

// A register read needs a byte count of twice the quantity, compared wider than a byte: 0x80
// registers make 256, which cut to eight bits would equal the byte count 0 in that row. A bit read
// rounds up, so 17 coils need (17 + 7) / 8 = 3 bytes and 2000 need 250, which is FA. The row with
// FA carries no data and still matches, so the match judges a read by its station, function and
// byte count and leaves missing payload to other checks. Station 0 in the request lets the reply
// carry a different address, but its function must still fit, for exceptions too.
const MatchCase kMatchCases[] = {
    // 03, two registers from station 1.
    {"register read answered", "01 03 00 00 00 02", "01 03 04 12 34 56 78", true},
    {"register read from another station", "01 03 00 00 00 02", "02 03 04 12 34 56 78", false},
    {"register read answered by function 04", "01 03 00 00 00 02", "01 04 04 12 34 56 78", false},
    {"register read with one register too few", "01 03 00 00 00 02", "01 03 02 12 34", false},
    {"register read with byte count 0", "01 03 00 00 00 02", "01 03 00", false},
    {"register read with an odd byte count", "01 03 00 00 00 02", "01 03 03 12 34 56", false},
    {"read of 0 registers with byte count 0", "01 03 00 00 00 00", "01 03 00", true},
    {"byte count 2 x 128 does not wrap to 0", "01 03 00 00 00 80", "01 03 00", false},
    // 04.
    {"input register read answered", "01 04 00 00 00 01", "01 04 02 00 07", true},
    {"input register read answered by function 03", "01 04 00 00 00 01", "01 03 02 00 07",
     false},
    // 01 and 02: one byte per eight bits, rounded up.
    {"coil read of 3 in one byte", "01 01 00 0A 00 03", "01 01 01 05", true},
    {"coil read of 17 in three bytes", "01 01 00 00 00 11", "01 01 03 00 00 00", true},
    {"coil read of 17 in two bytes", "01 01 00 00 00 11", "01 01 02 00 00", false},
    {"coil read of 8 in two bytes", "01 01 00 00 00 08", "01 01 02 00 00", false},
    {"coil read answered by function 02", "01 01 00 00 00 01", "01 02 01 01", false},
    {"echoed coil read request is no reply", "01 01 00 00 00 11", "01 01 00 00 00 11", false},
    {"input read of 10 in two bytes", "01 02 00 00 00 0A", "01 02 02 FF 03", true},
    // 05, 06, 15 and 16: the echo repeats address and value or quantity.
    {"coil write echoed", "01 05 00 03 FF 00", "01 05 00 03 FF 00", true},
    {"coil write echoed with the other state", "01 05 00 03 FF 00", "01 05 00 03 00 00", false},
    {"register write echoed", "01 06 00 00 12 34", "01 06 00 00 12 34", true},
    {"register write echoed at another address", "01 06 00 00 12 34", "01 06 00 01 12 34",
     false},
    {"register write echoed with another value", "01 06 00 00 12 34", "01 06 00 00 12 35", false},
    {"register write echoed by another station", "01 06 00 00 12 34", "03 06 00 00 12 34",
     false},
    {"multiple write echoed", "01 10 00 00 00 03 06 01 23 00 12 12 14", "01 10 00 00 00 03",
     true},
    {"multiple write echoed with another quantity", "01 10 00 00 00 03 06 01 23 00 12 12 14",
     "01 10 00 00 00 02", false},
    {"read of 2000 coils in 250 bytes", "01 01 00 00 07 D0", "01 01 FA", true},
    {"read of 2000 coils in 208 bytes (the quantity's low byte)", "01 01 00 00 07 D0",
     "01 01 D0", false},
    {"coils write echoed", "01 0F 00 13 00 0A 02 CD 01", "01 0F 00 13 00 0A", true},
    {"coils write echoed with another quantity", "01 0F 00 13 00 0A 02 CD 01",
     "01 0F 00 13 00 09", false},
    {"coils write echoed at another address", "01 0F 00 13 00 0A 02 CD 01", "01 0F 00 14 00 0A",
     false},
    {"coils write answered by function 16", "01 0F 00 13 00 0A 02 CD 01", "01 10 00 13 00 0A",
     false},
    {"multiple write answered by function 06", "01 10 00 00 00 01 02 00 07", "01 06 00 00 00 01",
     false},
    // Station 0: every device answers under its own address.
    {"broadcast read answered by station 7", "00 03 4D 00 00 01", "07 03 02 00 07", true},
    {"broadcast read answered by station 250", "00 03 4D 00 00 01", "FA 03 02 AB FA", true},
    {"broadcast write echoed by station 1", "00 06 4D 00 00 02", "01 06 4D 00 00 02", true},
    // Exceptions: the station, and the request's function with 0x80 set.
    {"exception to a register read", "01 03 00 00 00 02", "01 83 02", true},
    {"exception from another station", "01 03 00 00 00 02", "02 83 02", false},
    {"exception of another function", "01 03 00 00 00 02", "01 84 02", false},
    {"exception to a write", "01 06 00 00 12 34", "01 86 03", true},
    {"exception to a multiple write from another station", "01 10 00 00 00 01 02 00 07",
     "09 90 04", false},
    {"exception to a broadcast read from station 7", "00 03 4D 00 00 01", "07 83 02", true},
    {"exception to a broadcast read of another function", "00 03 4D 00 00 01", "07 86 02",
     false},
    // Bounds: never read outside what is given.
    {"reply of two bytes", "01 03 00 00 00 01", "01 03", false},
    {"write echo of four bytes", "01 06 00 00 12 34", "01 06 00 00", false},
    {"request of four bytes", "01 03 00 00", "01 03 02 00 00", false},
};

// Walks the table with the request as first argument and the reply as second. The order matters,
// since a read request and its reply have different layouts, and only the request's station may be
// the broadcast 0.
TEST(ReplyMatch, ReplyAnswersItsRequest) {
    for (const MatchCase& c : kMatchCases) {
        // The trace adds the row's name to a failure message, because the EXPECT below sits on one
        // line shared by the whole table.
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run shows
        // which functions are affected.
        EXPECT_EQ(ReplyMatchesRequest(Frame(c.request), Frame(c.reply)), c.matches);
    }
}

} // namespace
