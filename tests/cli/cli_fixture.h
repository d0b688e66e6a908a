// ravelin-cli against plcsim on its pseudo-terminal: each test starts its own simulated
// device and stops it by its pid.
#pragma once

#include "tests/cli/cli_run.h"
#include "tests/support/frame_text.h"
#include "tests/support/plcsim_process.h"

#include <gtest/gtest.h>
#include <memory>

namespace cli_test {

// "01 03 00 00 00 02 C4 0B": a frame with its CRC computed by the test, as the cli prints it.
inline std::string Hex(const std::string& withoutCrc) {
    std::string text = SpacedHex(WithTestCrc(Frame(withoutCrc)));
    text.pop_back();
    return text;
}

class CliOnPlcsim : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& args, bool captureLog = false) {
        std::vector<std::string> all = args;
        if (captureLog)
            all.push_back("--log");
        sim_ = std::make_unique<plcsim_test::PlcsimProcess>(all, captureLog, false);
        ASSERT_TRUE(sim_->Started()) << sim_->Error();
        device_ = sim_->devicePath();
        ASSERT_FALSE(device_.empty()) << sim_->FirstLine();
    }

    // The cli on plcsim's line.
    CliResult Cli(const std::vector<std::string>& args, const CliInput& input = {}) {
        std::vector<std::string> all = {"-p", device_};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, input);
    }

    // What plcsim logged so far (with Start(..., true)); waits a little for late lines.
    std::string Log(int waitMs = 300) { return sim_->StderrUntil("\n\n", waitMs); }

    std::unique_ptr<plcsim_test::PlcsimProcess> sim_;
    std::string device_;
};

} // namespace cli_test
