// The split of a line's bytes into frames as a listener reads them: every function's request
// and reply, exceptions, broadcasts, a frame in pieces and frames in one piece, noise and the
// resynchronisation after it. Frames written here, CRCs by the test; one character is 1 ms.
#include "exchange/frame_request.h"
#include "exchange/frame_splitter.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace {

using exchange::FrameKind;
using exchange::Micros;
using ravelin_test::PrintTo;

// With a character of 1 ms, the number of bytes in a read is also its length in milliseconds, and
// the silence of 3500 microseconds is three and a half characters.
constexpr Micros kChar{1000};
constexpr Micros kSilence{3500};
constexpr Micros kPatience{300000};

// Adds the CRC, so the texts below leave it out: six bytes written make a frame of eight.
Bytes F(const char* text) {
    return WithTestCrc(Frame(text));
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Takes the bytes from `from` up to but not including `to`. An end past the last byte is cut back
// to the size, but `from` is not checked and must lie within the bytes.
Bytes Part(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size())));
}

const Bytes kReadRegs = F("01 03 00 00 00 02");
const Bytes kReadRegsReply = F("01 03 04 10 00 10 01");
const Bytes kReadCoils = F("01 01 00 00 00 0A");
const Bytes kReadCoilsReply = F("01 01 02 55 01");
const Bytes kReadInputs = F("01 02 00 00 00 08");
const Bytes kReadInputsReply = F("01 02 01 49");
const Bytes kReadInputRegs = F("01 04 00 00 00 01");
const Bytes kReadInputRegsReply = F("01 04 02 20 00");
const Bytes kWriteCoil = F("01 05 00 03 FF 00");
const Bytes kWriteReg = F("01 06 00 01 00 05");
const Bytes kWriteCoils = F("01 0F 00 00 00 03 01 05");
const Bytes kWriteCoilsReply = F("01 0F 00 00 00 03");
const Bytes kWriteRegs = F("01 10 00 00 00 02 04 00 01 00 02");
const Bytes kWriteRegsReply = F("01 10 00 00 00 02");
const Bytes kException = F("01 83 02");
// Station 0 is the broadcast address. A write to it awaits no reply, so the same bytes seen again
// are a second request and not an echo.
const Bytes kBroadcastWrite = F("00 06 00 01 00 05");
// A read sent to station 0 is still answered here, unlike the broadcast write, and the splitter
// has to pair it with its reply.
const Bytes kBroadcastRead = F("00 03 4D 00 00 01");
const Bytes kBroadcastReadReply = F("00 03 02 00 07");
const Bytes kOtherReply = F("02 03 04 AB CD EF 01");
const Bytes kNoLengthRule = F("01 2B 0E 01 00"); // a device identification request
// Built by Frame and not by F, so no CRC is added that could make it pass for a frame.
const Bytes kGarbage = Frame("55 AA 55 AA 55");

// What one read returned, at `atMs`.
struct Piece {
    Bytes bytes;
    // The moment the read returned, which is when its last byte ended; the earlier bytes are timed
    // backwards from it.
    double atMs;
};

// Kind and bytes only: the table does not check times, which have a test of their own below.
struct Out {
    FrameKind kind;
    Bytes bytes;
};

struct SplitRow {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Out> frames;
};

constexpr FrameKind Q = FrameKind::Request;
constexpr FrameKind R = FrameKind::Reply;
constexpr FrameKind N = FrameKind::Noise;
constexpr FrameKind U = FrameKind::Unsized;

// A request and its reply as two reads, the reply 5 ms after the request.
SplitRow Pair(const char* name, const Bytes& request, const Bytes& reply) {
    // For a request of 8 bytes and a reply of 9, the request's read returns at 18 ms and the
    // reply's at 10 + 8 + 5 + 9 = 32 ms. The reply's first byte then starts at 23 ms, 5 ms after
    // the request ended.
    const double replyAt = 10 + static_cast<double>(request.size() + 5 + reply.size());
    return {name,
            {{request, 10 + static_cast<double>(request.size())}, {reply, replyAt}},
            {{Q, request}, {R, reply}}};
}

// The values run from 0xF8 to 0xFE, just above 247, the highest station address in Modbus, so no
// byte of it can open a frame.
const Bytes kLongGarbage = [] {
    Bytes bytes;
    for (int k = 0; k < 600; ++k)
        bytes.push_back(static_cast<std::uint8_t>(0xF8 + k % 7)); // no station address
    return bytes;
}();

// The same bytes may be a request or a reply depending on what came before: an echoed write is a
// reply only while a request waits for one. Pieces of a frame 16 ms apart are joined although the
// silence is 3.5 ms, since an unfinished frame has the patience of 300 ms. The long garbage of 600
// bytes comes out as 256, 256 and 88, and the request behind it is still found.
const std::vector<SplitRow> kRows = {
    Pair("ReadCoils", kReadCoils, kReadCoilsReply),
    Pair("ReadInputs", kReadInputs, kReadInputsReply),
    Pair("ReadRegisters", kReadRegs, kReadRegsReply),
    Pair("ReadInputRegisters", kReadInputRegs, kReadInputRegsReply),
    Pair("WriteCoilEchoed", kWriteCoil, kWriteCoil),
    Pair("WriteRegisterEchoed", kWriteReg, kWriteReg),
    Pair("WriteCoils", kWriteCoils, kWriteCoilsReply),
    Pair("WriteRegisters", kWriteRegs, kWriteRegsReply),
    Pair("Exception", kReadRegs, kException),
    Pair("BroadcastReadAnswered", kBroadcastRead, kBroadcastReadReply),
    {"BroadcastWritesAwaitNoReply",
     {{kBroadcastWrite, 8}, {kBroadcastWrite, 40}},
     {{Q, kBroadcastWrite}, {Q, kBroadcastWrite}}},
    {"AWriteAnsweredThenTheSameWriteAgain",
     {{kWriteReg, 8}, {kWriteReg, 20}, {kWriteReg, 40}, {kWriteReg, 52}},
     {{Q, kWriteReg}, {R, kWriteReg}, {Q, kWriteReg}, {R, kWriteReg}}},
    {"AReadWithoutReplyThenTheSameReadAgain",
     {{kReadRegs, 8}, {kReadRegs, 40}, {kReadRegsReply, 52}},
     {{Q, kReadRegs}, {Q, kReadRegs}, {R, kReadRegsReply}}},
    {"RequestInThreePiecesWithoutSilence",
     {{Part(kReadRegs, 0, 1), 1}, {Part(kReadRegs, 1, 5), 5}, {Part(kReadRegs, 5, 8), 8}},
     {{Q, kReadRegs}}},
    {"ReplyInPiecesSixteenMillisecondsApart",
     {{kReadRegs, 8},
      {Part(kReadRegsReply, 0, 3), 16},
      {Part(kReadRegsReply, 3, 9), 32}},
     {{Q, kReadRegs}, {R, kReadRegsReply}}},
    {"WriteRegistersSplitBeforeItsByteCount",
     {{Part(kWriteRegs, 0, 6), 16}, {Part(kWriteRegs, 6, 13), 32}},
     {{Q, kWriteRegs}}},
    {"RequestAndReplyInOnePiece",
     {{Join({kReadRegs, kReadRegsReply}), 30}},
     {{Q, kReadRegs}, {R, kReadRegsReply}}},
    {"ReplyAndNextRequestInOnePieceWithTheRestOfTheRequestLater",
     {{kReadCoils, 8},
      {Join({kReadCoilsReply, Part(kReadRegs, 0, 3)}), 32},
      {Part(kReadRegs, 3, 8), 48}},
     {{Q, kReadCoils}, {R, kReadCoilsReply}, {Q, kReadRegs}}},
    {"GarbageThenARequestInOnePiece",
     {{Join({kGarbage, kReadRegs}), 20}},
     {{N, kGarbage}, {Q, kReadRegs}}},
    {"GarbageEndedBySilence", {{kGarbage, 5}}, {{N, kGarbage}}},
    {"ReplyWithABadCrcEndedBySilence",
     {{kReadRegs, 8}, {Join({Part(kReadRegsReply, 0, 7), Frame("00 00")}), 20}},
     {{Q, kReadRegs}, {N, Join({Part(kReadRegsReply, 0, 7), Frame("00 00")})}}},
    {"ReplyCutShortThenTheNextRequest",
     {{kReadRegs, 8}, {Part(kReadRegsReply, 0, 5), 20}, {kReadCoils, 60}},
     {{Q, kReadRegs}, {N, Part(kReadRegsReply, 0, 5)}, {Q, kReadCoils}}},
    {"ReplyCutShortThenSilenceBeyondPatience",
     {{kReadRegs, 8}, {Part(kReadRegsReply, 0, 5), 20}},
     {{Q, kReadRegs}, {N, Part(kReadRegsReply, 0, 5)}}},
    {"AnotherStationsReplyWithoutItsRequest", {{kOtherReply, 9}}, {{R, kOtherReply}}},
    {"AnotherStationsReplyBeforeTheOneAsked",
     {{kReadRegs, 8}, {Join({kOtherReply, kReadRegsReply}), 30}},
     {{Q, kReadRegs}, {R, kOtherReply}, {R, kReadRegsReply}}},
    {"AFunctionWithoutALengthRuleEndsAtSilence",
     {{kNoLengthRule, 5}, {kReadRegs, 30}},
     {{U, kNoLengthRule}, {Q, kReadRegs}}},
    {"GarbageLongerThanAFrameComesOutInPiecesThenTheFrame",
     {{Join({kLongGarbage, kReadRegs}), 700}},
     {{N, Part(kLongGarbage, 0, 256)},
      {N, Part(kLongGarbage, 256, 512)},
      {N, Part(kLongGarbage, 512, 600)},
      {Q, kReadRegs}}},
};

// The switch has no default, so a compiler can warn when a kind is added without a name; the
// return after it serves a value outside the enumeration.
std::string KindName(FrameKind kind) {
    switch (kind) {
    case FrameKind::Request:
        return "request";
    case FrameKind::Reply:
        return "reply";
    case FrameKind::Unsized:
        return "unsized";
    case FrameKind::Noise:
        return "noise";
    }
    return "?";
}

// Turning frames into text makes a failed comparison print kinds and hex bytes that can be read
// against the table.
std::vector<std::string> Shown(const std::vector<Out>& frames) {
    std::vector<std::string> shown;
    for (const Out& f : frames)
        shown.push_back(KindName(f.kind) + " " + SpacedHex(f.bytes));
    return shown;
}

// Multiplies before it converts, so half a millisecond survives as 500 microseconds; anything
// finer than a microsecond is cut off.
Micros Ms(double ms) {
    return Micros(static_cast<long long>(ms * 1000));
}

class Splitter : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Splitter, SplitsTheLineIntoItsFrames) {
    const SplitRow& row = GetParam();
    // The settings go in the order character, silence, patience.
    exchange::FrameSplitter splitter({kChar, kSilence, kPatience});
    // Each call adds its frames at the end of this list, so the order of the line is kept across
    // all reads.
    std::vector<exchange::SplitFrame> split;
    for (const Piece& piece : row.pieces)
        splitter.take(piece.bytes, Ms(piece.atMs), split);
    const Micros last = Ms(row.pieces.back().atMs);
    // The idle calls follow the last read in the order of time: the first marks the end of a
    // silence, which is enough for garbage, the second the end of the patience, which a reply cut
    // short needs. Without them the last bytes of such rows could stay held and be missing from
    // the list.
    splitter.idle(last + kSilence, split);
    splitter.idle(last + kPatience, split);
    EXPECT_FALSE(splitter.due()) << "nothing waits after a long silence";
    std::vector<Out> got;
    for (const exchange::SplitFrame& f : split)
        got.push_back({f.kind, f.bytes});
    EXPECT_EQ(Shown(got), Shown(row.frames));
}

INSTANTIATE_TEST_SUITE_P(Shapes, Splitter, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

// The times: each byte ends one character after the one before, the last when its read
// returned; a reply's start is its first byte's start.
TEST(SplitterTimes, AFrameStartsOneCharacterBeforeItsFirstByteEnds) {
    // Both reads carry whole frames, so neither needs an idle call to come out.
    exchange::FrameSplitter splitter({kChar, kSilence, kPatience});
    std::vector<exchange::SplitFrame> split;
    splitter.take(kReadRegs, Ms(8), split);
    splitter.take(kReadRegsReply, Ms(20), split);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].start, Ms(0));
    EXPECT_EQ(split[0].end, Ms(8));
    // The reply has 9 bytes and its read returned at 20 ms, so its first byte began at 20 - 9 = 11
    // ms, 3 ms after the request ended.
    EXPECT_EQ(split[1].start, Ms(11));
    EXPECT_EQ(split[1].end, Ms(20));
}

// A frame cut short waits through a silence shorter than the patience, and says when the
// patience ends; a longer silence ends it as noise.
TEST(SplitterTimes, AnUnfinishedFrameWaitsForItsPatience) {
    exchange::FrameSplitter splitter({kChar, kSilence, kPatience});
    std::vector<exchange::SplitFrame> split;
    // Half of the request's eight bytes, the last ending at 4 ms.
    splitter.take(Part(kReadRegs, 0, 4), Ms(4), split);
    // By now the line has been silent for 96 ms, far beyond the 3.5 ms silence but short of the
    // 300 ms patience, so nothing may come out yet.
    splitter.idle(Ms(100), split);
    EXPECT_TRUE(split.empty());
    ASSERT_TRUE(splitter.due());
    // The patience counts from the end of the last byte, giving 304 ms; the idle call at 100 ms
    // must not push it back.
    EXPECT_EQ(*splitter.due(), Ms(4) + kPatience);
    // Called at exactly the due time, not after it: a caller that sleeps until due() must get the
    // frame on waking, or it would wait again for the same moment.
    splitter.idle(*splitter.due(), split);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].kind, FrameKind::Noise);
}

// Noise at full speed holds no more than a frame's worth: what is held stays bounded.
TEST(SplitterMemory, GarbageWithoutSilenceComesOutAsItGoes) {
    exchange::FrameSplitter splitter({kChar, kSilence, kPatience});
    std::vector<exchange::SplitFrame> split;
    std::size_t noise = 0;
    Bytes chunk(64);
    for (int round = 0; round < 2000; ++round) {
        // A fixed pattern, so each run feeds the same bytes. In round 0 they are 0, 29, 58 and so
        // on, wrapping at 256: k = 9 gives 261, kept as 5.
        for (std::size_t k = 0; k < chunk.size(); ++k)
            chunk[k] = static_cast<std::uint8_t>((round * 131 + k * 29) & 0xFF);
        // 64 bytes at 1 ms each fill the 64 ms between two calls, so the line is never silent and
        // the splitter cannot wait for a pause to let bytes go.
        splitter.take(chunk, Ms(64.0 * (round + 1)), split);
        for (const auto& f : split)
            noise += f.kind == FrameKind::Noise ? f.bytes.size() : 0;
        // Emptied after counting, or the next round would count the same noise again.
        split.clear();
    }
    // 128000 bytes go in and there is no idle call at the end, so some are still held. The
    // allowance of two longest frames and one chunk covers them; holding back more than that fails
    // the test.
    EXPECT_GE(noise, 2000u * 64 - 2 * exchange::kLongestRtuFrame - 64);
}

} // namespace
