// plcsim as a device on a real line: frames end at the 3.5-character gap, a frame longer than
// its function is not answered, an unsupported function gets exception 01, a device at
// another line speed stays silent, a new baud code moves it, --fixed-address keeps its
// station address, and the help names the program as it was started and fits 80 columns.
#include "plcsim_fixture.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"
#include "tests/support/text_columns.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace plcsim_test {
namespace {

using ravelin_test::PrintTo;

const Bytes kReadTwo = Frame("01 03 00 00 00 02 C4 0B");
constexpr std::size_t kReadTwoReply = 9;

TEST_F(PlcsimTest, AnotherStationsReplyThenARequest30MsLaterAreTwoFrames) {
    Start({});
    // Served once first, so plcsim is reading the line when the two frames come.
    ASSERT_EQ(sim_->Exchange(kReadTwo, kReadTwoReply).size(), kReadTwoReply);
    // Station 2's reply to a read of one register, then our request after 30 ms of silence:
    // many times 3.5 characters at 9600 baud (4 ms), far less than a 100 ms frame timeout.
    // A loaded machine may keep plcsim off the processor for the whole gap, so that both
    // frames reach it in one read; a few tries tell such a chance merge from the merge a
    // too-long frame timeout makes every time.
    const Bytes expected = WithTestCrc(Frame("01 03 04 10 00 10 01"));
    Bytes reply;
    for (int attempt = 0; attempt < 3 && reply != expected; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(sim_->Write(WithTestCrc(Frame("02 03 02 12 34"))));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        reply = sim_->Exchange(kReadTwo, kReadTwoReply);
    }
    EXPECT_EQ(SpacedHex(reply), SpacedHex(expected));
}

TEST_F(PlcsimTest, GoodFrameWithATrailingByteIsNotAnswered) {
    Start({});
    Bytes withTrailer = kReadTwo;
    withTrailer.push_back(0x00);
    EXPECT_TRUE(sim_->Exchange(withTrailer, 0).empty());
    EXPECT_EQ(sim_->Exchange(kReadTwo, kReadTwoReply).size(), kReadTwoReply);
}

struct UnsupportedCase {
    const char* name;
    Bytes request;
    Bytes exception;
};

class PlcsimUnsupported : public PlcsimTest,
                          public ::testing::WithParamInterface<UnsupportedCase> {};

TEST_P(PlcsimUnsupported, GetsExceptionIllegalFunction) {
    Start({});
    const Bytes reply = sim_->Exchange(GetParam().request, GetParam().exception.size());
    EXPECT_EQ(SpacedHex(reply), SpacedHex(GetParam().exception));
}

INSTANTIATE_TEST_SUITE_P(Functions, PlcsimUnsupported,
                         ::testing::Values(UnsupportedCase{"CanopenGeneralReference",
                                                           WithTestCrc(Frame("01 2B 0D 01 00")),
                                                           WithTestCrc(Frame("01 AB 01"))},
                                           UnsupportedCase{"ReadExceptionStatus",
                                                           WithTestCrc(Frame("01 07")),
                                                           WithTestCrc(Frame("01 87 01"))}),
                         ravelin_test::RowName());

TEST_F(PlcsimTest, UnsupportedFunctionToAnotherStationStaysSilent) {
    Start({});
    EXPECT_TRUE(sim_->Exchange(WithTestCrc(Frame("02 2B 0E 01 00")), 0).empty());
}

TEST_F(PlcsimTest, SilentWhileTheLineRunsAtAnotherSpeed) {
    Start({"--line", "19200,E,8,1", "--address", "7"});
    const Bytes request = WithTestCrc(Frame("07 03 00 00 00 02"));
    ASSERT_TRUE(sim_->SetBaud(9600));
    EXPECT_TRUE(sim_->Exchange(request, 0).empty());
    ASSERT_TRUE(sim_->SetBaud(19200));
    // A pty keeps no parity, so only the speed tells the two apart.
    EXPECT_EQ(sim_->Exchange(request, kReadTwoReply).size(), kReadTwoReply);
}

TEST_F(PlcsimTest, ANewBaudCodeMovesTheDeviceOnceItsReplyIsOut) {
    Start({"--line", "9600", "--address", "7"});
    const Bytes read = WithTestCrc(Frame("07 03 00 00 00 02"));
    const Bytes code1 = WithTestCrc(Frame("07 06 4D 01 00 01"));
    ASSERT_TRUE(sim_->SetBaud(9600));
    EXPECT_EQ(SpacedHex(sim_->Exchange(code1, code1.size())), SpacedHex(code1))
        << "the echo still goes out at the old speed";
    EXPECT_TRUE(sim_->Exchange(read, 0).empty()) << "silent at 9600 after code 1";
    ASSERT_TRUE(sim_->SetBaud(19200));
    EXPECT_EQ(sim_->Exchange(read, kReadTwoReply).size(), kReadTwoReply);
    // A code outside the table is stored but leaves the speed as it is.
    const Bytes code5 = WithTestCrc(Frame("07 06 4D 01 00 05"));
    EXPECT_EQ(SpacedHex(sim_->Exchange(code5, code5.size())), SpacedHex(code5));
    EXPECT_EQ(sim_->Exchange(read, kReadTwoReply).size(), kReadTwoReply);
}

TEST_F(PlcsimTest, FixedAddressAnswersTheWriteAndKeepsItsAddress) {
    Start({"--fixed-address", "--address", "4"});
    const Bytes write7 = WithTestCrc(Frame("00 06 4D 00 00 07"));
    EXPECT_EQ(SpacedHex(sim_->Exchange(write7, write7.size())), SpacedHex(write7));
    EXPECT_TRUE(sim_->Exchange(WithTestCrc(Frame("07 03 00 00 00 02")), 0).empty());
    EXPECT_EQ(SpacedHex(sim_->Exchange(WithTestCrc(Frame("00 03 4D 00 00 01")), 7)),
              SpacedHex(WithTestCrc(Frame("00 03 02 00 04"))));
}

TEST_F(PlcsimTest, WithoutLineAnswersAtAnySpeed) {
    Start({});
    ASSERT_TRUE(sim_->SetBaud(19200));
    EXPECT_EQ(sim_->Exchange(kReadTwo, kReadTwoReply).size(), kReadTwoReply);
}

// Every "plcsim" in `text` that is not part of "ravelin-plcsim" or of the identity
// "Ravelin plcsim": a name the program was not started by.
std::size_t OtherNames(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("plcsim"); at != std::string::npos;
         at = text.find("plcsim", at + 1)) {
        const std::string before = text.substr(at >= 8 ? at - 8 : 0, at >= 8 ? 8 : at);
        count += before != "ravelin-" && before != "Ravelin " ? 1 : 0;
    }
    return count;
}

TEST(PlcsimHelp, NamesTheProgramAsStartedFitsEightyColumnsAndSaysAnyBaudCodeIsStored) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("plcsim-help-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto link = folder / "ravelin-plcsim";
    std::filesystem::create_symlink(PLCSIM_PATH, link);
    const std::string help = CommandOutput(link.string() + " --help");
    const std::string version = CommandOutput(link.string() + " --version");
    const std::string refusal = CommandOutput(link.string() + " --no-such-option 2>&1");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(help.rfind("Usage: ravelin-plcsim [options]\n", 0), 0u) << help;
    EXPECT_EQ(OtherNames(help), 0u) << help;
    EXPECT_EQ(ravelin_test::LinesWiderThan(help, 80), std::vector<std::string>{});
    EXPECT_EQ(version.rfind("ravelin-plcsim ", 0), 0u) << version;
    EXPECT_EQ(refusal.rfind("ravelin-plcsim: ", 0), 0u) << refusal;
    EXPECT_NE(help.find("any 16-bit value is stored"), std::string::npos) << help;
    EXPECT_NE(help.find("--line SETTINGS"), std::string::npos) << help;
}

} // namespace
} // namespace plcsim_test
