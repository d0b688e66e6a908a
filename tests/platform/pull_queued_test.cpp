// Reading beside Qt: what the system holds for the line comes out in order, and one pull
// stops at its limit, so a device that never pauses cannot keep the caller in it.
#include "platform/platform.h"
#include "tests/support/line_flood.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Queues bytes on a pseudo-terminal and checks how many one PullQueued call takes, that they come
// in order, and that the rest stays queued. The rows put the limit above, below and between what
// is waiting, and one queues nothing. The flood test then pulls repeatedly while a sender is still
// writing.
struct PullCase {
    const char* name;
    std::size_t queued;
    std::size_t max;
    std::size_t pulled;
};
using ravelin_test::PrintTo;

const PullCase kPullCases[] = {
    {"everything_below_the_limit", 3000, 65536, 3000},
    {"stops_at_the_limit", 4000, 1000, 1000},
    {"limit_inside_a_chunk", 4000, 2500, 2500},
    {"nothing_queued", 0, 4096, 0},
};

class PullQueued : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullQueued, TakesWhatIsQueuedUpToTheLimit) {
    const PullCase& c = GetParam();
    ravelin_test::PtyPair pty;
    const std::vector<std::uint8_t> bytes = ravelin_test::FloodBytes(c.queued);
    if (!bytes.empty()) {
        pty.writeMaster(bytes);
        // Without this wait the pull could run before all the bytes had arrived, and a short count
        // would mean nothing.
        ASSERT_TRUE(pty.waitSlaveQueued(c.queued, 5000));
    }
    std::string into;
    const platform::PullResult result = platform::PullQueued(pty.slaveFd(), into, c.max);
    EXPECT_TRUE(result.supported);
    EXPECT_EQ(result.lost, "");
    // Fatal, so the content is compared only when the sizes agree.
    ASSERT_EQ(into.size(), c.pulled);
    EXPECT_EQ(into, std::string(bytes.begin(), bytes.begin() + c.pulled));
    EXPECT_EQ(pty.slaveQueued(), c.queued - c.pulled) << "the rest stays for the next pull";
}

INSTANTIATE_TEST_SUITE_P(Rows, PullQueued, ::testing::ValuesIn(kPullCases),
                         ravelin_test::RowName());

TEST(PullQueuedFlood, EndsWhileTheDeviceKeepsSending) {
    ravelin_test::PtyPair pty;
    std::string into;
    {
        ravelin_test::LineFlood flood(pty.masterFd(), 16 << 20);
        while (into.size() < (16u << 20) && !flood.done()) {
            const std::size_t before = into.size();
            platform::PullQueued(pty.slaveFd(), into, 65536);
            // The pull appends to what is there, so the limit applies to the growth in one call,
            // not to the total.
            EXPECT_LE(into.size() - before, 65536U);
        }
        std::string rest;
        // Both conditions are needed: the sender may finish with bytes still queued, and an empty
        // queue may only be a pause in sending.
        while (!flood.done() || pty.slaveQueued() > 0)
            platform::PullQueued(pty.slaveFd(), rest, 65536);
        into += rest;
    }
    EXPECT_EQ(into.size(), 16u << 20);
}

} // namespace
