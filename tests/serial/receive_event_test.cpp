// The receive event: from the event loop, never between Output and the next Input.
#include "tests/serial/comm_fixture.h"

#include <QCoreApplication>

namespace {

const Bytes kReply{0x01, 0x03, 0x04, 0x00, 0x0A, 0x00, 0x0B, 0x2B, 0xF7};

class ReceiveEvent : public CommOnPty {
protected:
    Bytes taken; // what the handler read, as the console's OnCommEvent does

    // The handler reads only on comEvReceive, so `taken` stays empty unless that event was raised.
    // The port opens last, with the handler already in place.
    ReceiveEvent() {
        onEvent = [this] {
            if (comm.GetCommEvent() == comEvReceive) {
                const Bytes bytes = comm.GetInput();
                taken.insert(taken.end(), bytes.begin(), bytes.end());
            }
        };
        OpenLikeConsole();
    }
};

TEST_F(ReceiveEvent, BytesBetweenCommandsRaiseItFromTheEventLoop) {
    pty.writeMaster(kReply);
    RunEventsUntil([&] { return taken.size() == kReply.size(); });
    EXPECT_GE(events, 1);
    EXPECT_EQ(comm.GetCommEvent(), comEvReceive);
    EXPECT_EQ(taken, kReply);
}

TEST_F(ReceiveEvent, NestedEventLoopDuringATransactionDeliversNothing) {
    comm.SetInBufferCount(0);
    comm.SetOutput(kRequest);
    ASSERT_EQ(pty.readMaster(kRequest.size(), 5000), kRequest);
    pty.writeMaster(kReply);
    // A modal message box would run a loop like this one while the reply comes in.
    RunEventsUntil([&] { return pty.slaveQueued() == 0; });
    // The loop ends once the pty's queue is drained, so the program already holds the bytes while
    // no event has come; GetInput then hands them over.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(comm.GetInput(), kReply);
    // One more pass of the event loop, to catch an event that was merely held back until the read.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(taken.empty());
}

TEST_F(ReceiveEvent, BytesAfterTheInputReadRaiseIt) {
    comm.SetInBufferCount(0);
    comm.SetOutput(kRequest);
    ASSERT_EQ(pty.readMaster(kRequest.size(), 5000), kRequest);
    // No reply has been written yet, so this read is empty; it still counts as the next Input,
    // after which the event may come again.
    EXPECT_EQ(comm.GetInput(), Bytes{});
    pty.writeMaster(kReply); // a late reply
    RunEventsUntil([&] { return !taken.empty(); });
    EXPECT_EQ(taken, kReply);
}

TEST_F(ReceiveEvent, WhatAShortInputLeftBehindRaisesItLater) {
    comm.SetInputLen(4);
    comm.SetOutput(kRequest);
    pty.writeMaster(kReply);
    // All nine bytes have to be queued before the read, so that it returns four and leaves five
    // behind.
    ASSERT_TRUE(pty.waitSlaveQueued(kReply.size(), 5000));
    EXPECT_EQ(comm.GetInput(), Bytes(kReply.begin(), kReply.begin() + 4));
    EXPECT_EQ(events, 0);
    // Zero lifts the limit of four, so one read in the handler takes all five remaining bytes.
    comm.SetInputLen(0);
    RunEventsUntil([&] { return !taken.empty(); });
    EXPECT_EQ(taken, Bytes(kReply.begin() + 4, kReply.end()));
}

TEST_F(ReceiveEvent, ThresholdZeroRaisesNone) {
    comm.SetRThreshold(0);
    pty.writeMaster(kReply);
    RunEventsUntil([&] { return pty.slaveQueued() == 0; });
    EXPECT_EQ(events, 0);
    EXPECT_EQ(comm.GetInput(), kReply);
}

} // namespace
