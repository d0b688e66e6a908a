// plcsim on a device it is given (--device), here the slave end of the test's own pty pair.
#include "plcsim_fixture.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace plcsim_test {
namespace {

class PlcsimDevice : public ::testing::Test {
protected:
    void SetUp() override {
        sim_ = std::make_unique<PlcsimProcess>(
            std::vector<std::string>{"--device", pty_.slavePath()}, false, false);
        ASSERT_TRUE(sim_->Started()) << sim_->Error();
        EXPECT_EQ(sim_->FirstLine(), "plcsim: serving " + pty_.slavePath());
    }

    ravelin_test::PtyPair pty_;
    std::unique_ptr<PlcsimProcess> sim_;
};

TEST_F(PlcsimDevice, AnswersOnTheGivenDevice) {
    const Request r = ReadRequest(1, READ_REGISTERS, 0x20, 3);
    pty_.writeMaster(r.bytes());
    const Bytes reply = pty_.readMaster(r.info.expectedLength, kReplyWaitMs);
    const Checked c = CheckRead(READ_REGISTERS, reply, r.info);
    ASSERT_EQ(c.status(), STATUS_CORRECT);
    EXPECT_EQ(RegisterAt(c, 2, 3), HoldingValue(0x22));
}

TEST_F(PlcsimDevice, EndsWhenTheDeviceGoesAway) {
    pty_.closeMaster(); // for plcsim on the slave end, the line hangs up
    const int status = sim_->WaitExit(5000);
    ASSERT_NE(status, -1) << "plcsim still runs on a device that is gone";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
} // namespace plcsim_test
