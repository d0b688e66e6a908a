// A device that keeps sending through the whole wait: ravelin-cli keeps no more of the reply
// than the receive store it judges, however much comes.
#include "cli/outcome.h"
#include "tests/cli/cli_run.h"
#include "tests/support/line_flood.h"
#include "tests/support/pty_pair.h"

#include <QJsonArray>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace cli_test {
namespace {

constexpr std::size_t kChunk = 256;
constexpr std::size_t kChunks = 16; // four times the store

TEST(CliBabble, ReplyKeepsOnlyTheStoreOfWhatCame) {
    ravelin_test::PtyPair line;
    auto run = std::async(std::launch::async, [&line] {
        return RunCli({"--json", "-p", line.slavePath(), "-w", "1500", "read-registers", "0"});
    });
    // Sent only once the request is out, so that opening the port drops none of it.
    ASSERT_EQ(line.readMaster(8, 10000).size(), 8u);
    const std::vector<std::uint8_t> babble = ravelin_test::FloodBytes(kChunk * kChunks);
    for (std::size_t k = 0; k < kChunks; ++k) {
        line.writeMaster({babble.begin() + static_cast<std::ptrdiff_t>(k * kChunk),
                          babble.begin() + static_cast<std::ptrdiff_t>((k + 1) * kChunk)});
        // Read by the cli chunk by chunk, as from a line.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const CliResult r = run.get();
    ASSERT_NE(r.status, 64) << r.err;
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const QStringList response = lines[0]["response"].toString().split(' ');
    EXPECT_EQ(static_cast<std::size_t>(response.size()), cli::kReplyStoreSize);
    EXPECT_EQ(response.front(), "00");
}

} // namespace
} // namespace cli_test
