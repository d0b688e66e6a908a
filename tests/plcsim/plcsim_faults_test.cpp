// plcsim's fault options and its robustness, judged by the protocol core's checks.
#include "plcsim_fixture.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace plcsim_test {
namespace {

using ravelin_test::PrintTo;

// --exception 0x40 (code 2) and --exception 0x50:4.
struct ExceptionCase {
    const char* name;
    void (*build)(Request&);
    std::uint8_t code;
};

void ReadTouching0x40(Request& r) {
    BuildReadRegisters(1, 0x3F, 2, r.frame, r.info);
}
void ReadNoneAt0x40(Request& r) {
    BuildReadRegisters(1, 0x40, 0, r.frame, r.info);
}
void CoilAt0x50(Request& r) {
    BuildReadCoils(1, 0x50, 1, r.frame, r.info);
}
void InputsOver0x40(Request& r) {
    BuildReadInputs(1, 0x38, 16, r.frame, r.info);
}
void WriteAt0x50(Request& r) {
    BuildWriteRegister(1, 0x50, 7, r.frame, r.info);
}
void WriteCoilAt0x40(Request& r) {
    BuildWriteCoil(1, 0x40, true, r.frame, r.info);
}
void WriteRunOver0x40(Request& r) {
    const std::int32_t values[] = {1, 2, 3};
    BuildWriteRegisters(1, 0x3E, 3, values, r.frame, r.info);
}

class PlcsimException : public PlcsimTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(PlcsimException, AnswersTheStandardExceptionReply) {
    const ExceptionCase& c = GetParam();
    Start({"--exception", "0x40", "--exception", "0x50:4"});
    Request r;
    c.build(r);
    const Bytes reply = sim_->Exchange(r.bytes(), 5);
    ASSERT_EQ(reply.size(), 5U);
    EXPECT_EQ(reply[0], 1);
    EXPECT_EQ(reply[1], r.info.exceptionCode);
    EXPECT_EQ(reply[2], c.code);
    // Judged by the same check the console runs for this request.
    const bool isWrite = r.info.exceptionCode >= 0x85;
    const std::uint8_t status = isWrite ? CheckWrite(reply, r.info).status()
                                        : CheckRead(READ_REGISTERS, reply, r.info).status();
    EXPECT_EQ(status, STATUS_EXCEPTION);
}

INSTANTIATE_TEST_SUITE_P(
    ExceptionOption, PlcsimException,
    ::testing::Values(ExceptionCase{"RegisterRunTouchingIt", ReadTouching0x40, 2},
                      ExceptionCase{"ReadOfNoneAtIt", ReadNoneAt0x40, 2},
                      ExceptionCase{"CoilWithOwnCode", CoilAt0x50, 4},
                      ExceptionCase{"InputsSpanningIt", InputsOver0x40, 2},
                      ExceptionCase{"SingleWriteWithOwnCode", WriteAt0x50, 4},
                      ExceptionCase{"CoilWrite", WriteCoilAt0x40, 2},
                      ExceptionCase{"MultipleWriteSpanningIt", WriteRunOver0x40, 2}),
    ravelin_test::RowName());

// Codes past the named ones go out as they are: a console's name for them is tested against
// a device. 11 is the last code libmodbus sends itself; 12 and up it refuses.
TEST_F(PlcsimTest, ExceptionCodeIsSentWhateverItIs) {
    struct Row {
        const char* option;
        const char* reply;
    };
    const Row rows[] = {
        {"0x40:11", "01 83 0B 00 F7"},
        {"0x40:12", "01 83 0C 41 35"},
        {"0x40:0x80", "01 83 80 40 90"},
        {"0x40:255", "01 83 FF 01 70"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        Start({"--exception", row.option});
        EXPECT_EQ(SpacedHex(sim_->Exchange(Frame("01 03 00 40 00 01 85 DE"), 5)),
                  SpacedHex(Frame(row.reply)));
    }
}

// Options that change how (or whether) the reply goes out, for a read of 2 registers at 0.
struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::uint8_t slave;
    std::size_t replyBytes; // 0: silence
    std::uint8_t status;    // verdict of the check on what came
    std::size_t replyStart; // where the normal reply begins among the bytes
};

class PlcsimOption : public PlcsimTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(PlcsimOption, ReplyIsShapedAsAsked) {
    const OptionCase& c = GetParam();
    Start(c.args);
    const Request r = ReadRequest(c.slave, READ_REGISTERS, 0, 2);
    const Bytes reply = sim_->Exchange(r.bytes(), c.replyBytes, 300);
    ASSERT_EQ(reply.size(), c.replyBytes);
    if (c.replyBytes == 0) {
        return;
    }
    EXPECT_EQ(CheckRead(READ_REGISTERS, reply, r.info).status(), c.status);
    const Bytes tail(reply.begin() + static_cast<std::ptrdiff_t>(c.replyStart), reply.end());
    const Checked unshifted = CheckRead(READ_REGISTERS, tail, r.info);
    if (c.status != STATUS_CORRECT && c.replyStart != 0) {
        EXPECT_EQ(unshifted.status(), STATUS_CORRECT) << "noise must not touch the reply itself";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FaultOptions, PlcsimOption,
    ::testing::Values(
        OptionCase{"BadCrc", {"--bad-crc"}, 1, 9, STATUS_CRC_ERROR, 0},
        OptionCase{"Silent", {"--silent"}, 1, 0, STATUS_CORRECT, 0},
        OptionCase{"NoiseBeforeReply", {"--noise", "3"}, 1, 12, STATUS_CRC_ERROR, 3},
        OptionCase{"LateReplyStillCorrect", {"--delay", "100"}, 1, 9, STATUS_CORRECT, 0},
        OptionCase{"OtherStationIsSilent", {"--address", "7"}, 1, 0, STATUS_CORRECT, 0},
        OptionCase{"OwnStationAnswers", {"--address", "7"}, 7, 9, STATUS_CORRECT, 0}),
    ravelin_test::RowName());

TEST_F(PlcsimTest, LogShowsRequestAndReplyHex) {
    Start({"--log"}, true);
    // Reading 10 holding registers from slave 1 at address 0, as printed for the console.
    const Bytes request = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
    ASSERT_EQ(sim_->Exchange(request, 25).size(), 25U);
    const std::string log = sim_->StderrUntil("\ntx", kReplyWaitMs);
    EXPECT_NE(log.find("rx 01 03 00 00 00 0A C5 CD\n"), std::string::npos) << log;
    EXPECT_NE(log.find("tx 01 03 14 10 00 10 01"), std::string::npos) << log;
}

// Bytes a real line can carry that are no request for this device: silence, and the next
// good request is still answered.
struct GarbageCase {
    const char* name;
    Bytes bytes;
};

// Function 0x17 whose byte count makes a frame longer than any RTU frame.
Bytes OversizedFrame() {
    Bytes b = {0x01, 0x17, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7F, 0xFF};
    b.resize(11 + 0xFF + 2, 0x5A);
    return b;
}

class PlcsimGarbage : public PlcsimTest, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(PlcsimGarbage, IsIgnoredAndTheNextRequestAnswered) {
    Start({});
    EXPECT_TRUE(sim_->Exchange(GetParam().bytes, 0).empty());
    const Request r = ReadRequest(1, READ_REGISTERS, 0, 2);
    EXPECT_EQ(CheckRead(READ_REGISTERS, Send(r), r.info).status(), STATUS_CORRECT);
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, PlcsimGarbage,
    ::testing::Values(
        GarbageCase{"BadCrc", {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C}},
        GarbageCase{"TruncatedFrame", {0x01, 0x03, 0x00}},
        GarbageCase{"UnknownFunction", {0x01, 0x63, 0xDE, 0xAD, 0xBE, 0xEF}},
        GarbageCase{"ByteCountPastTheFrame", {0x01, 0x10, 0x00, 0x00, 0x00, 0x7F, 0xFF}},
        GarbageCase{"LoneByte", {0xFF}}, GarbageCase{"LongerThanAnyFrame", OversizedFrame()},
        GarbageCase{"OtherStation", {0x02, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x38}},
        GarbageCase{"BroadcastWrite", {0x00, 0x06, 0x00, 0x10, 0x00, 0x01, 0x48, 0x1F}}),
    ravelin_test::RowName());

TEST_F(PlcsimTest, SigtermEndsItCleanly) {
    Start({});
    const int status = sim_->Stop();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace plcsim_test
