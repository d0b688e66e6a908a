// A device that stops reading: the send times out, is reported, and none of it goes out
// when the device reads again; a reply it sends afterwards is shown as late bytes are.
#include "tests/faults/console_on_pty.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kFiller = 0x77;

class StoppedReader : public ConsoleOnPty {};

TEST_F(StoppedReader, TimedOutSendNeverGoesOutAndTheNextReplyIsShown) {
    openPort();
    const std::size_t filled = pty().fillTowardsMaster(kFiller);
    ASSERT_GT(filled, 0U);

    click(IDC_WRITE_REGISTER);
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_CONTAINS(boxes.front(), "could not send 8 bytes within");

    // The device reads again: nothing of the failed send reaches it. (Dropping the send
    // flushes the driver's output, which on a pty takes part of the filler with it.)
    Bytes got = pty().readMaster(filled + 1024, 500);
    RunEventsFor(100); // a send still queued inside the port would go out here
    const Bytes later = pty().readMaster(1024, 300);
    got.insert(got.end(), later.begin(), later.end());
    EXPECT_LE(got.size(), filled);
    EXPECT_TRUE(later.empty());
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == kFiller; }))
        << "the frame reported as not sent reached the device";

    // Nothing is awaited any more: what the device sends now raises the receive event.
    const Bytes reply = Frame("01 06 00 00 12 34 84 BD");
    pty().writeMaster(reply);
    RunEventsUntil([&] { return !text(IDC_RESPONSE).empty(); });
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
    EXPECT_TRUE(dlg_.comm().GetPortOpen());
}

} // namespace
