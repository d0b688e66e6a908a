// Where the reply lies in what came back: whole frames from other stations before it are
// passed over, the first whole frame from the station asked is the reply, and what is no whole
// frame is judged as it stands. Frames written here, CRCs by the test.
#include "exchange/outcome.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace {

using exchange::Display;
using exchange::Request;
using ravelin_test::PrintTo;

const Request kRead{"read-registers", 0x03, 1, 0, 2, {}, Display::Values};
const Request kBroadcastRead{"ReadPlcAddress", 0x03, 0, 0x4D00, 1, {}, Display::PlcAddr};

const Bytes kReply = WithTestCrc(Frame("01 03 04 12 34 56 78"));
const Bytes kOther = WithTestCrc(Frame("02 03 04 AB CD EF 01"));
const Bytes kOtherShort = WithTestCrc(Frame("03 03 02 00 07"));
const Bytes kOtherException = WithTestCrc(Frame("02 83 02"));
const Bytes kOwnException = WithTestCrc(Frame("01 83 02"));
const Bytes kGarbage = Frame("55 AA 55 AA");

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct FindRow {
    const char* name;
    Request request;
    Bytes received;
    std::vector<Bytes> passedOver;
    std::size_t replyAt; // where the reply starts in what came
    bool complete;
    std::uint8_t status;
};

const FindRow kRows[] = {
    {"OtherStationThenTheReply",
     kRead,
     Join({kOther, kReply}),
     {kOther},
     kOther.size(),
     true,
     STATUS_CORRECT},
    {"OtherStationOnly", kRead, kOther, {}, 0, false, STATUS_MISMATCH},
    {"TwoOtherStationsOnlyAreJudgedFromTheFirst",
     kRead,
     Join({kOtherShort, kOther}),
     {},
     0,
     false,
     STATUS_MISMATCH},
    {"TheReplyThenAnotherStation", kRead, Join({kReply, kOther}), {}, 0, true, STATUS_CORRECT},
    {"GarbageThenTheReply", kRead, Join({kGarbage, kReply}), {}, 0, false, STATUS_CRC_ERROR},
    {"OtherStationThenGarbage",
     kRead,
     Join({kOther, kGarbage}),
     {kOther},
     kOther.size(),
     false,
     STATUS_CRC_ERROR},
    {"OtherStationThenTheReplyCutShort",
     kRead,
     Join({kOther, Bytes(kReply.begin(), kReply.begin() + 5)}),
     {kOther},
     kOther.size(),
     false,
     STATUS_CRC_ERROR},
    {"OtherStationsExceptionThenTheReply",
     kRead,
     Join({kOtherException, kReply}),
     {kOtherException},
     kOtherException.size(),
     true,
     STATUS_CORRECT},
    {"OtherStationThenTheStationsException",
     kRead,
     Join({kOther, kOwnException}),
     {kOther},
     kOther.size(),
     true,
     STATUS_EXCEPTION},
    {"OtherStationsOfOtherLengthsThenTheReply",
     kRead,
     Join({kOtherShort, kOther, kReply}),
     {kOtherShort, kOther},
     kOtherShort.size() + kOther.size(),
     true,
     STATUS_CORRECT},
    {"EveryStationAnswersABroadcast",
     kBroadcastRead,
     Join({kOtherShort, kOther}),
     {},
     0,
     true,
     STATUS_CORRECT},
    {"NothingCame", kRead, {}, {}, 0, false, STATUS_NO_RESPONSE},
};

class FindReply : public ::testing::TestWithParam<FindRow> {};

TEST_P(FindReply, PassesOverOtherStationsFrames) {
    const FindRow& row = GetParam();
    const exchange::Frame frame = exchange::BuildFrame(row.request);
    const exchange::ReplyFrames found = exchange::FindReply(frame.sent(), frame.info, row.received);
    std::vector<Bytes> passed;
    for (const auto span : found.passedOver)
        passed.emplace_back(span.begin(), span.end());
    EXPECT_EQ(passed, row.passedOver);
    EXPECT_EQ(
        Bytes(found.reply.begin(), found.reply.end()),
        Bytes(row.received.begin() + static_cast<std::ptrdiff_t>(row.replyAt), row.received.end()));
    EXPECT_EQ(found.complete, row.complete);

    // The judge keeps them apart: the response begins at the reply.
    const exchange::Outcome o = exchange::Judge(row.request, row.received);
    EXPECT_EQ(o.status, row.status) << o.verdict;
    EXPECT_EQ(o.record.passedOver, row.passedOver);
    EXPECT_EQ(o.record.response, Bytes(found.reply.begin(), found.reply.end()));
}

INSTANTIATE_TEST_SUITE_P(Received, FindReply, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

// Through the echo first, then past another station.
TEST(FindReplyOnAnEchoingLine, TheEchoThenAnotherStationThenTheReply) {
    const exchange::Frame frame = exchange::BuildFrame(kRead);
    const Bytes sent(frame.sent().begin(), frame.sent().end());
    const exchange::Outcome o = exchange::Judge(kRead, Join({sent, kOther, kReply}), true);
    EXPECT_EQ(o.status, STATUS_CORRECT);
    EXPECT_EQ(o.record.echo, sent);
    EXPECT_EQ(o.record.passedOver, std::vector<Bytes>{kOther});
    EXPECT_EQ(o.record.response, kReply);
}

TEST(PassedOverNote, NamesEachFrameOnce) {
    EXPECT_EQ(exchange::PassedOverNote({}), "");
    EXPECT_EQ(
        exchange::PassedOverNote({kOtherShort}),
        "passed over, from another station: 03 03 02 00 07 " + [] {
            std::string t = SpacedHex(Bytes(kOtherShort.end() - 2, kOtherShort.end()));
            t.pop_back();
            return t;
        }());
    const std::string two = exchange::PassedOverNote({kOtherShort, kOtherException});
    EXPECT_EQ(two.rfind("passed over, from other stations: 03 03 02 00 07 ", 0), 0U) << two;
    EXPECT_NE(two.find("; 02 83 02 "), std::string::npos) << two;
}

// A line that frames its replies (Modbus TCP) hands over whole frames of any length: one
// whose CRC covers all of it is whole, though its own byte count says otherwise.
TEST(IsWholeFrame, ByItsLengthOrByTheCrcAtItsEnd) {
    const exchange::Frame frame = exchange::BuildFrame(kRead);
    EXPECT_TRUE(exchange::IsWholeFrame(WithTestCrc(Frame("01 03 04 10 00")), frame.info));
    EXPECT_TRUE(exchange::IsWholeFrame(WithTestCrc(Frame("01 83 02 00")), frame.info));
    EXPECT_FALSE(exchange::IsWholeFrame(Frame("01 03 04 10 00 00 00"), frame.info));
    EXPECT_FALSE(
        exchange::IsWholeFrame(Join({WithTestCrc(Frame("01 03 04 10 00")), {0xAA}}), frame.info));
    EXPECT_FALSE(exchange::IsWholeFrame(Frame("FF FF 00 00"), frame.info)) << "shorter than any";
}

} // namespace
