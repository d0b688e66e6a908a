// Where the reply lies in what came back: whole frames from other stations before it are
// passed over, the first whole frame from the station asked is the reply, and what is no whole
// frame is judged as it stands. Frames written here, CRCs by the test.
#include "exchange/outcome.h"
#include "exchange/outcome_text.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace {

using exchange::Display;
using exchange::Request;
using F = protocol::Function;
using S = exchange::Status;
using ravelin_test::PrintTo;

// Feeds received bytes, with other stations' frames, garbage or an echo around the reply, through
// FindReply and Judge and checks where the reply is taken to start. Each table row goes through
// both, so the response Judge stores must match the span FindReply returns. BuildFrame comes
// first, because the search needs the sent bytes and the frame info of the request. The remaining
// tests cover an echoing line, the note on frames passed over and the check for a whole frame.
const Request kRead{"read-registers", F::ReadHoldingRegisters, 1, 0, 2, {}, Display::Values};
// Station 0 is the broadcast address, so whichever station answers, its frame counts as the reply.
const Request kBroadcastRead{"ReadPlcAddress", F::ReadHoldingRegisters, 0, 0x4D00, 1, {},
                             Display::PlcAddr};

const Bytes kReply = WithTestCrc(Frame("01 03 04 12 34 56 78"));
// Nine bytes like kReply, so its length cannot tell it from the reply; the station byte has to.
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
    // The reply runs from here to the end of what came, trailing frames included. With two other
    // stations' frames of 7 and 9 bytes in front, it starts at 16.
    std::size_t replyAt; // where the reply starts in what came
    bool complete;
    S status;
};

// Other stations' frames are passed over only when something follows them; alone they stay in
// place and give Mismatch from offset 0. Garbage at the start is not skipped, so a good reply
// behind it still ends as CrcError.
const FindRow kRows[] = {
    {"OtherStationThenTheReply",
     kRead,
     Join({kOther, kReply}),
     {kOther},
     kOther.size(),
     true,
     S::Correct},
    {"OtherStationOnly", kRead, kOther, {}, 0, false, S::Mismatch},
    {"TwoOtherStationsOnlyAreJudgedFromTheFirst",
     kRead,
     Join({kOtherShort, kOther}),
     {},
     0,
     false,
     S::Mismatch},
    {"TheReplyThenAnotherStation", kRead, Join({kReply, kOther}), {}, 0, true, S::Correct},
    {"GarbageThenTheReply", kRead, Join({kGarbage, kReply}), {}, 0, false, S::CrcError},
    {"OtherStationThenGarbage",
     kRead,
     Join({kOther, kGarbage}),
     {kOther},
     kOther.size(),
     false,
     S::CrcError},
    {"OtherStationThenTheReplyCutShort",
     kRead,
     Join({kOther, Bytes(kReply.begin(), kReply.begin() + 5)}),
     {kOther},
     kOther.size(),
     false,
     S::CrcError},
    {"OtherStationsExceptionThenTheReply",
     kRead,
     Join({kOtherException, kReply}),
     {kOtherException},
     kOtherException.size(),
     true,
     S::Correct},
    {"OtherStationThenTheStationsException",
     kRead,
     Join({kOther, kOwnException}),
     {kOther},
     kOther.size(),
     true,
     S::Exception},
    {"OtherStationsOfOtherLengthsThenTheReply",
     kRead,
     Join({kOtherShort, kOther, kReply}),
     {kOtherShort, kOther},
     kOtherShort.size() + kOther.size(),
     true,
     S::Correct},
    {"EveryStationAnswersABroadcast",
     kBroadcastRead,
     Join({kOtherShort, kOther}),
     {},
     0,
     true,
     S::Correct},
    {"NothingCame", kRead, {}, {}, 0, false, S::NoResponse},
};

class FindReply : public ::testing::TestWithParam<FindRow> {};

TEST_P(FindReply, PassesOverOtherStationsFrames) {
    const FindRow& row = GetParam();
    const exchange::Frame frame = exchange::BuildFrame(row.request);
    // The call is qualified because the fixture has the same name and would be found first.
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
    EXPECT_EQ(o.status, row.status) << exchange::VerdictOf(o);
    EXPECT_EQ(o.passedOver, row.passedOver);
    EXPECT_EQ(o.response, Bytes(found.reply.begin(), found.reply.end()));
}

INSTANTIATE_TEST_SUITE_P(Received, FindReply, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

// Through the echo first, then past another station.
TEST(FindReplyOnAnEchoingLine, TheEchoThenAnotherStationThenTheReply) {
    const exchange::Frame frame = exchange::BuildFrame(kRead);
    const Bytes sent(frame.sent().begin(), frame.sent().end());
    // The echo carries station 01 too, so it has to come off before the search for a frame from
    // that station.
    const exchange::Outcome o = exchange::Judge(kRead, Join({sent, kOther, kReply}), true);
    EXPECT_EQ(o.status, S::Correct);
    EXPECT_EQ(o.echo, sent);
    EXPECT_EQ(o.passedOver, std::vector<Bytes>{kOther});
    EXPECT_EQ(o.response, kReply);
}

TEST(PassedOverNote, NamesEachFrameOnce) {
    EXPECT_EQ(exchange::PassedOverNote({}), "");
    EXPECT_EQ(
        exchange::PassedOverNote({kOtherShort}),
        "passed over, from another station: 03 03 02 00 07 " + [] {
            // The two CRC bytes are computed here, and the space SpacedHex leaves at the end is
            // dropped to match the note.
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
    // Byte count 04 promises four data bytes and two are there, yet the CRC covers everything
    // before it, so the frame is whole.
    EXPECT_TRUE(exchange::IsWholeFrame(WithTestCrc(Frame("01 03 04 10 00")), frame.info));
    EXPECT_TRUE(exchange::IsWholeFrame(WithTestCrc(Frame("01 83 02 00")), frame.info));
    EXPECT_FALSE(exchange::IsWholeFrame(Frame("01 03 04 10 00 00 00"), frame.info));
    // The stray AA moves the CRC away from the last two bytes, and eight bytes are not the nine
    // that count 04 calls for.
    EXPECT_FALSE(
        exchange::IsWholeFrame(Join({WithTestCrc(Frame("01 03 04 10 00")), {0xAA}}), frame.info));
    // The CRC of FF FF is 0000, so the end of this one does match; its four bytes are still fewer
    // than the five of an exception reply.
    EXPECT_FALSE(exchange::IsWholeFrame(Frame("FF FF 00 00"), frame.info)) << "shorter than any";
}

} // namespace
