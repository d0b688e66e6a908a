// The console's calling orders against the real control on a pseudo-terminal.
#include "tests/serial/comm_fixture.h"
#include "tests/support/line_state.h"

#include <numeric>

namespace {

// Values wrap after 255, so in a sequence of 300 byte 256 is 0 again.
Bytes Sequence(std::size_t count, std::uint8_t first = 0) {
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

using CallingOrder = CommOnPty;

TEST_F(CallingOrder, OpenConfiguresTheLineAndDropsWhatCameBefore) {
    pty.writeMaster({0x55, 0xAA}); // noise before the open is not seen by the open port
    OpenLikeConsole("19200,N,8,2");
    EXPECT_TRUE(comm.GetPortOpen());
    EXPECT_EQ(comm.devicePath(), pty.slavePath());
    // Line settings belong to the terminal, not to a descriptor, so the test's own slave
    // descriptor shows what the control has set.
    EXPECT_EQ(Describe(ReadLineState(pty.slaveFd())), "19200,N,8,2");
    EXPECT_EQ(comm.GetInput(), Bytes{});
}

TEST_F(CallingOrder, OpenWhileOpenClosesAndReopens) {
    OpenLikeConsole();
    OpenLikeConsole("38400,N,8,2");
    EXPECT_TRUE(comm.GetPortOpen());
    EXPECT_EQ(Describe(ReadLineState(pty.slaveFd())), "38400,N,8,2");
}

TEST_F(CallingOrder, CloseReadsBackClosedAndClosingAgainIsHarmless) {
    OpenLikeConsole();
    if (comm.GetPortOpen())
        comm.SetPortOpen(false);
    EXPECT_FALSE(comm.GetPortOpen());
    // Unlike the guarded call above, this one reaches a port that is already closed.
    comm.SetPortOpen(false);
    EXPECT_FALSE(comm.GetPortOpen());
}

TEST_F(CallingOrder, TransactionSendsTheRequestAndTakesTheWholeReply) {
    OpenLikeConsole();
    const Bytes reply{0x01, 0x03, 0x04, 0x00, 0x0A, 0x00, 0x0B, 0x2B, 0xF7};
    comm.SetInBufferCount(0);
    comm.SetOutput(kRequest);
    // No event loop runs from here to the Input read, as in the console's sleep.
    EXPECT_EQ(pty.readMaster(kRequest.size(), 5000), kRequest);
    pty.writeMaster(reply);
    // Waiting until the driver holds the whole reply keeps the read from taking just a part of it.
    // GetInput must then fetch the bytes from the driver itself, as no event has moved them.
    ASSERT_TRUE(pty.waitSlaveQueued(reply.size(), 5000));
    EXPECT_EQ(comm.GetInput(), reply);
    EXPECT_EQ(comm.GetInput(), Bytes{});
}

TEST_F(CallingOrder, DiscardDropsStaleBytesInTheDriverToo) {
    OpenLikeConsole();
    pty.writeMaster(Sequence(40));
    ASSERT_TRUE(pty.waitSlaveQueued(40, 5000));
    comm.SetInBufferCount(0);
    EXPECT_EQ(comm.GetInBufferCount(), 0);
    EXPECT_EQ(comm.GetInput(), Bytes{});
    // A byte sent after the discard must still arrive, so only the old input is lost.
    pty.writeMaster({0x42});
    ASSERT_TRUE(pty.waitSlaveQueued(1, 5000));
    EXPECT_EQ(comm.GetInput(), Bytes{0x42});
}

TEST_F(CallingOrder, DiscardAlsoDropsWhatTheEventLoopAlreadyRead) {
    OpenLikeConsole();
    comm.SetRThreshold(0); // no handler takes the bytes away
    pty.writeMaster(Sequence(10));
    // Once the driver queue is empty, the ten bytes are in the control's own buffer, the second
    // place that a discard has to clear.
    RunEventsUntil([&] { return pty.slaveQueued() == 0; });
    comm.SetInBufferCount(0);
    EXPECT_EQ(comm.GetInput(), Bytes{});
}

TEST_F(CallingOrder, InputTakesABurstWhole) {
    OpenLikeConsole();
    const Bytes burst = Sequence(300);
    pty.writeMaster(burst);
    ASSERT_TRUE(pty.waitSlaveQueued(burst.size(), 5000));
    // The count includes bytes that still wait in the driver, since no event loop has run.
    EXPECT_EQ(comm.GetInBufferCount(), 300);
    EXPECT_EQ(comm.GetInput(), burst);
}

TEST_F(CallingOrder, InputYieldsAtMostInBufferSizeAndTheRestIsAnOverrun) {
    OpenLikeConsole();
    comm.SetInBufferSize(100);
    const Bytes burst = Sequence(250);
    pty.writeMaster(burst);
    ASSERT_TRUE(pty.waitSlaveQueued(burst.size(), 5000));
    // The oldest 100 bytes are kept. The other 150 are counted as dropped and do not turn up in
    // the next read.
    EXPECT_EQ(comm.GetInput(), Bytes(burst.begin(), burst.begin() + 100));
    EXPECT_EQ(comm.GetInput(), Bytes{});
    EXPECT_EQ(comm.takeDroppedCount(), 150U);
}

TEST_F(CallingOrder, InputLenLimitsOneRead) {
    OpenLikeConsole();
    comm.SetInputLen(3);
    pty.writeMaster(Sequence(5));
    ASSERT_TRUE(pty.waitSlaveQueued(5, 5000));
    EXPECT_EQ(comm.GetInput(), Sequence(3));
    // The limit takes nothing away: the first read gives 0, 1, 2 and the next one the remaining 3,
    // 4, fewer than the limit.
    EXPECT_EQ(comm.GetInput(), Sequence(2, 3));
}

TEST_F(CallingOrder, OutputLargerThanOutBufferSizeIsRefused) {
    OpenLikeConsole();
    comm.SetOutBufferSize(4);
    // The request has 8 bytes against a limit of 4. The refusal is an exception, and it must leave
    // the port open.
    EXPECT_THROW(comm.SetOutput(kRequest), SerialError);
    EXPECT_TRUE(comm.GetPortOpen());
}

} // namespace
