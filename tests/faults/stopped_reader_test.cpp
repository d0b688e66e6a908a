// A device that stops reading: the send times out, is reported, and none of it goes out
// when the device reads again; a reply it sends afterwards is shown as late bytes are.
#include "tests/faults/console_on_pty.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint8_t kFiller = 0x77;

// Fills the line towards the device until it takes nothing more, through the test's own
// slave descriptor: as if earlier traffic had never been read. Returns the bytes queued.
std::size_t FillTowardsDevice(int slaveFd) {
    const int flags = ::fcntl(slaveFd, F_GETFL);
    ::fcntl(slaveFd, F_SETFL, flags | O_NONBLOCK);
    const std::vector<std::uint8_t> chunk(4096, kFiller);
    std::size_t queued = 0;
    for (int refusals = 0; refusals < 3;) {
        const ssize_t n = ::write(slaveFd, chunk.data(), chunk.size());
        if (n > 0) {
            queued += static_cast<std::size_t>(n);
            refusals = 0;
        } else if (n < 0 && errno == EAGAIN) {
            ++refusals; // the pty moves data on from a worker: let it settle
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
    }
    ::fcntl(slaveFd, F_SETFL, flags);
    return queued;
}

class StoppedReader : public ConsoleOnPty {};

TEST_F(StoppedReader, TimedOutSendNeverGoesOutAndTheNextReplyIsShown) {
    openPort();
    const std::size_t filled = FillTowardsDevice(pty().slaveFd());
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
