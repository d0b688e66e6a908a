// The control holds at most InBufferSize unread bytes: what comes beyond is dropped and
// counted, never stored; opening drops whatever the device sent before, however much.
#include "tests/serial/comm_fixture.h"
#include "tests/support/line_flood.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

// The tests compare kept input with a shorter Sequence, which relies on FloodBytes(n) being the
// start of any longer flood.
Bytes Sequence(std::size_t count) {
    return ravelin_test::FloodBytes(count);
}

struct BoundCase {
    const char* name;
    short inBufferSize;
    std::size_t flood;
};
// By row, what is dropped is 1048576 - 1024 = 1047552, then 100000 - 16 = 99984, then 0.
const BoundCase kBoundCases[] = {
    {"megabyte_nobody_reads_keeps_the_first_1024", 1024, 1 << 20},
    {"small_buffer_keeps_sixteen", 16, 100000},
    {"flood_that_fits_is_kept_whole", 1024, 1000},
};

class InputBound : public CommOnPty, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(InputBound, HoldsAtMostInBufferSizeAndCountsWhatItDrops) {
    const BoundCase& c = GetParam();
    OpenLikeConsole();
    comm.SetInBufferSize(c.inBufferSize);
    comm.SetRThreshold(0); // nobody takes the bytes
    std::size_t sent = 0;
    {
        ravelin_test::LineFlood flood(pty.masterFd(), c.flood);
        // A finished flood is not enough: bytes still queued at the slave have been neither stored
        // nor counted, so the totals below would come out short.
        RunEventsUntil([&] { return flood.done() && pty.slaveQueued() == 0; }, 60000);
        ASSERT_TRUE(flood.done());
        sent = flood.sent();
    }
    ASSERT_EQ(sent, c.flood);
    // The type is spelled out because std::min cannot deduce one from a size_t and a short.
    const std::size_t held = std::min<std::size_t>(c.flood, c.inBufferSize);
    EXPECT_EQ(comm.GetInBufferCount(), static_cast<short>(held));
    EXPECT_EQ(comm.takeDroppedCount(), c.flood - held);
    EXPECT_EQ(comm.takeDroppedCount(), 0U) << "counted once";
    const Bytes expected = Sequence(held);
    EXPECT_EQ(comm.GetInput(), expected) << "the first bytes are kept, the later ones dropped";
    EXPECT_EQ(comm.GetInput(), Bytes{});
}

INSTANTIATE_TEST_SUITE_P(Rows, InputBound, ::testing::ValuesIn(kBoundCases),
                         ravelin_test::RowName());

// A plain TEST_F on a parameterized fixture: it has no row, so GetParam() must not be called here.
TEST_F(InputBound, BytesWaitingAtTheInputReadAreCutToo) {
    OpenLikeConsole();
    comm.SetOutput(kRequest); // no receive event, no event loop: as in the console's wait
    pty.writeMaster(Sequence(3000));
    ASSERT_TRUE(pty.waitSlaveQueued(3000, 5000));
    EXPECT_EQ(comm.GetInput(), Sequence(1024));
    // 3000 sent and 1024 kept leaves 1976 dropped, counted although no event loop ran.
    EXPECT_EQ(comm.takeDroppedCount(), 3000U - 1024U);
    EXPECT_EQ(comm.GetInput(), Bytes{});
}

TEST_F(InputBound, DiscardForgetsTheCount) {
    OpenLikeConsole();
    comm.SetOutput(kRequest);
    pty.writeMaster(Sequence(2000));
    ASSERT_TRUE(pty.waitSlaveQueued(2000, 5000));
    // This read takes in the 2000 bytes and cuts them, so 976 drops are on the count before the
    // discard clears it.
    EXPECT_EQ(comm.GetInBufferCount(), 1024);
    comm.SetInBufferCount(0);
    EXPECT_EQ(comm.takeDroppedCount(), 0U);
    EXPECT_EQ(comm.GetInput(), Bytes{});
}

TEST_F(InputBound, OpenDropsEverythingTheDeviceSentBefore) {
    pty.writeMaster(Sequence(3000)); // more than one read of Input takes
    ASSERT_TRUE(pty.waitSlaveQueued(3000, 5000));
    OpenLikeConsole();
    // The wait is expected to run its full 200 ms: an event in that time would mean stale bytes
    // got through the open.
    RunEventsUntil([&] { return events > 0; }, 200);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(comm.GetInBufferCount(), 0);
    EXPECT_EQ(comm.GetInput(), Bytes{});
    EXPECT_EQ(comm.takeDroppedCount(), 0U) << "stale bytes are no overrun";
}

} // namespace
