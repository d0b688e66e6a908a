// A device that floods the line costs bounded memory: the control holds at most
// InBufferSize bytes, the Response shows the first 64 KiB of hex and counts the rest, and
// every byte is either shown, counted as not shown or counted as dropped.
#include "hex/response_text.h"
#include "res/resource.h"
#include "tests/faults/console_on_pty.h"
#include "tests/support/line_flood.h"
#include "tests/support/response_counts.h"

namespace {

using ravelin_test::CountResponse;
using ravelin_test::ResponseCounts;

class Flood : public ConsoleOnPty {};

TEST_F(Flood, ResponseStaysBoundedAndEveryByteIsAccountedFor) {
    openPort();
    // 8,388,608 bytes. At three characters a byte, 64 KiB of hex covers about 21,845 of them, so
    // nearly all must turn up in the two counts.
    constexpr std::size_t kFlood = 8 << 20;
    {
        ravelin_test::LineFlood flood(pty().masterFd(), kFlood);
        // The sender being done is not enough: bytes still queued in the pty would be missing from
        // the totals below.
        RunEventsUntil([&] { return flood.done() && pty().slaveQueued() == 0; }, 120000);
        ASSERT_TRUE(flood.done());
        ASSERT_EQ(flood.sent(), kFlood);
        EXPECT_LE(dlg_.comm().GetInBufferCount(), 1024);
    }
    // Waits on the sum, since the text stops growing at its limit. With >= a count that is too
    // high also ends the wait, and the exact comparison below then fails.
    RunEventsUntil([&] {
        const ResponseCounts c = CountResponse(text(IDC_RESPONSE));
        return c.shown + c.notShown + c.dropped >= kFlood;
    });
    const std::string response = text(IDC_RESPONSE);
    const ResponseCounts counts = CountResponse(response);
    EXPECT_EQ(counts.shown + counts.notShown + counts.dropped, kFlood);
    EXPECT_LE(counts.hexChars, ResponseText::kShownChars);
    // The 100 spare characters are room for the notes that follow the hex.
    EXPECT_LE(response.size(), ResponseText::kShownChars + 100);
    EXPECT_EQ(dlg_.comm().GetInBufferCount(), 0);
}

TEST_F(Flood, SteadyStreamIsShownTo64KiBThenCounted) {
    openPort();
    constexpr std::size_t kChunk = 1000;
    // 100 chunks of 1,000 bytes make 300,000 characters of hex, well past the limit, so the count
    // of bytes not shown has to appear.
    constexpr std::size_t kChunks = 100;
    std::size_t written = 0;
    for (std::size_t k = 0; k < kChunks; ++k) {
        pty().writeMaster(Bytes(kChunk, 0x5A));
        written += kChunk;
        // The next chunk only once the console has taken this one: nothing is dropped.
        RunEventsUntil([&] {
            const ResponseCounts c = CountResponse(text(IDC_RESPONSE));
            // Dropped bytes are left out of this sum, so a loss cannot pass for progress.
            return c.shown + c.notShown >= written;
        });
    }
    const std::string response = text(IDC_RESPONSE);
    const ResponseCounts counts = CountResponse(response);
    EXPECT_EQ(counts.dropped, 0U);
    EXPECT_EQ(counts.shown + counts.notShown, written);
    EXPECT_LE(counts.hexChars, ResponseText::kShownChars);
    EXPECT_GT(counts.hexChars, ResponseText::kShownChars - 10);
    EXPECT_EQ(response.find("overrun"), std::string::npos);
    EXPECT_NE(response.find(std::to_string(counts.notShown) + " more bytes not shown"),
              std::string::npos);
}

TEST_F(Flood, CommandAfterAFloodSeesOnlyItsReply) {
    openPort();
    {
        ravelin_test::LineFlood flood(pty().masterFd(), 1 << 20);
        RunEventsUntil([&] { return flood.done() && pty().slaveQueued() == 0; }, 60000);
    }
    const Bytes reply = Frame("01 03 02 AB CD 06 E1");
    exchange(IDC_READ_REGISTER, reply);
    EXPECT_EQ(text(IDC_RESPONSE), "01 03 02 AB CD 06 E1 ");
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
}

TEST_F(Flood, OverrunDuringTheWaitIsSaidOnceInTheResponse) {
    openPort();
    // The whole burst has to be in before the single read that ends the wait.
    dlg_.setReplyWaitForTesting(std::chrono::milliseconds(300));
    // 3,000 bytes at once where the reply should be: one read of Input keeps 1,024.
    startPeer([](const Bytes&) { return PeerAnswer{{{ravelin_test::FloodBytes(3000)}}}; });
    click(IDC_READ_REGISTER);
    RunEventsFor(50);
    const std::string response = text(IDC_RESPONSE);
    const ResponseCounts counts = CountResponse(response);
    EXPECT_EQ(counts.shown, 1024U);
    EXPECT_EQ(counts.dropped, 3000U - 1024U);
    // Equal positions rule out a second note, but would also match if there were none; the dropped
    // count above covers that case.
    EXPECT_EQ(response.find("overrun"), response.rfind("overrun")) << "said once";
}

TEST_F(Flood, OpenShowsNothingOfWhatCameBefore) {
    pty().writeMaster(ravelin_test::FloodBytes(3000));
    // The bytes must be queued before the port opens; any arriving later would rightly be shown.
    ASSERT_TRUE(pty().waitSlaveQueued(3000, 5000));
    openPort();
    // A passing run uses up the whole 300, as the condition comes true only if old bytes leak
    // through.
    RunEventsUntil([&] { return !text(IDC_RESPONSE).empty(); }, 300);
    EXPECT_EQ(text(IDC_RESPONSE), "");
    EXPECT_EQ(dlg_.comm().GetInBufferCount(), 0);
}

} // namespace
