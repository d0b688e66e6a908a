// The monitor's pairing of split frames into transactions, judged as the master judges its
// reply, with the verdicts' words; what each asked as its line says it; a capture packet's
// layout. Frames written here, CRCs by the test; times in microseconds.
#include "cli/monitor_pairs.h"
#include "cli/monitor_pcap.h"
#include "cli/monitor_report.h"
#include "exchange/status.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace {

using exchange::FrameKind;
using exchange::Micros;
using exchange::SplitFrame;
using ravelin_test::PrintTo;

// Feeds hand-made frames with fixed times to MonitorPairs and checks the events it emits. add
// takes the frames in line order and appends to the caller's list of events; finish closes a
// request that is still open. A request with its verdict comes out as Watched, while a frame that
// belongs to no request comes out as the SplitFrame it was. Further tests cover the text
// WhatItAsked makes of a watched request and the bytes UpperPduPacket writes for a single frame.
Bytes F(const char* text) {
    return WithTestCrc(Frame(text));
}

// Station 1 is asked for 2 registers, so a fitting reply carries 4 data bytes. The frames below
// depart from that in station, byte count or CRC.
const Bytes kRead = F("01 03 00 00 00 02");
const Bytes kReply = F("01 03 04 10 00 10 01");
const Bytes kOther = F("02 03 04 AB CD EF 01");
const Bytes kException = F("01 83 02");
const Bytes kShortReply = F("01 03 02 10 00"); // a whole frame of another byte count
// Built with Frame instead of F, so two zero bytes stand where the CRC belongs.
const Bytes kBadCrc = Frame("01 03 04 10 00 10 01 00 00");
const Bytes kNextRead = F("01 01 00 00 00 0A");
const Bytes kBroadcast = F("00 06 00 01 00 05");

// A frame as the splitter gives it, its first byte starting at `startUs`.
SplitFrame At(FrameKind kind, const Bytes& bytes, long startUs) {
    // Every byte is taken as 1 ms. kRead is 8 bytes with its CRC, so started at 0 it ends at 8000,
    // and a reply starting at 10000 has a response time of 2000.
    return {kind, bytes, Micros(startUs), Micros(startUs + 1000 * static_cast<long>(bytes.size()))};
}

struct PairRow {
    const char* name;
    std::vector<SplitFrame> frames;
    exchange::Status status;       // of the first transaction
    Bytes response;                // its response, after other stations' frames
    std::optional<long> responseUs; // end of the request to the start of the reply
};

// A fitting reply, an exception or a broadcast write ends the transaction without a further frame.
// Another station's frame does not: a later reply can still make it Correct. The mismatch, CRC and
// no-reply rows end with kNextRead, whose arrival closes whatever is still open.
const PairRow kRows[] = {
    {"Correct", {At(FrameKind::Request, kRead, 0), At(FrameKind::Reply, kReply, 10000)},
     exchange::Status::Correct, kReply, 2000},
    {"AnotherStationPassedOver",
     {At(FrameKind::Request, kRead, 0), At(FrameKind::Reply, kOther, 9000),
      At(FrameKind::Reply, kReply, 20000)},
     exchange::Status::Correct, kReply, 12000},
    {"OnlyAnotherStationIsAMismatch",
     {At(FrameKind::Request, kRead, 0), At(FrameKind::Reply, kOther, 9000),
      At(FrameKind::Request, kNextRead, 40000)},
     exchange::Status::Mismatch, kOther, 1000},
    {"Exception", {At(FrameKind::Request, kRead, 0), At(FrameKind::Reply, kException, 9000)},
     exchange::Status::Exception, kException, 1000},
    {"AnotherByteCountIsAMismatch",
     {At(FrameKind::Request, kRead, 0), At(FrameKind::Reply, kShortReply, 9000),
      At(FrameKind::Request, kNextRead, 40000)},
     exchange::Status::Mismatch, kShortReply, 1000},
    {"ABadCrcIsACrcError",
     {At(FrameKind::Request, kRead, 0), At(FrameKind::Noise, kBadCrc, 9000),
      At(FrameKind::Request, kNextRead, 40000)},
     exchange::Status::CrcError, kBadCrc, 1000},
    {"NothingBeforeTheNextRequestIsNoReply",
     {At(FrameKind::Request, kRead, 0), At(FrameKind::Request, kNextRead, 40000)},
     exchange::Status::NoResponse, {}, std::nullopt},
    {"ABroadcastWriteAwaitsNothing", {At(FrameKind::Request, kBroadcast, 0)}, exchange::Status::Broadcast,
     {}, std::nullopt},
};

class Pairs : public ::testing::TestWithParam<PairRow> {};

TEST_P(Pairs, JudgeWhatCameAsTheMasterDoes) {
    const PairRow& row = GetParam();
    cli::MonitorPairs pairs;
    std::vector<cli::MonitorEvent> events;
    for (const SplitFrame& frame : row.frames)
        pairs.add(frame, events);
    // finish is not called here, so a row's frames must complete the first transaction by
    // themselves. Only that first event is looked at.
    ASSERT_FALSE(events.empty()) << "the first transaction ends before the run does";
    const auto* w = std::get_if<cli::Watched>(&events.front());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(exchange::StatusName(w->outcome.status), exchange::StatusName(row.status));
    EXPECT_EQ(w->outcome.request, row.frames.front().bytes);
    EXPECT_EQ(w->outcome.response, row.response);
    // Both sides are optional, so a missing reply compares as absent and not as 0 µs.
    EXPECT_EQ(w->response ? std::optional<long>(w->response->count()) : std::nullopt,
              row.responseUs);
}

INSTANTIATE_TEST_SUITE_P(Frames, Pairs, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

TEST(PairsOutsideATransaction, AReplyWithoutItsRequestAndNoiseComeAsTheyAre) {
    cli::MonitorPairs pairs;
    std::vector<cli::MonitorEvent> events;
    pairs.add(At(FrameKind::Reply, kOther, 0), events);
    pairs.add(At(FrameKind::Noise, Frame("55 AA"), 20000), events);
    ASSERT_EQ(events.size(), 2u);
    // With no request open nothing is judged: the event holds the SplitFrame itself, and std::get
    // would throw on a Watched.
    EXPECT_EQ(std::get<SplitFrame>(events[0]).bytes, kOther);
    EXPECT_EQ(std::get<SplitFrame>(events[1]).kind, FrameKind::Noise);
}

TEST(PairsAtTheEnd, TheOpenRequestIsJudgedOnWhatCame) {
    cli::MonitorPairs pairs;
    std::vector<cli::MonitorEvent> events;
    pairs.add(At(FrameKind::Request, kRead, 0), events);
    // A read on its own yields nothing yet, since a reply may still follow; finish then turns the
    // silence into NoResponse.
    EXPECT_TRUE(events.empty());
    pairs.finish(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<cli::Watched>(events[0]).outcome.status, exchange::Status::NoResponse);
}

struct AskedRow {
    const char* name;
    Bytes request;
    const char* asked;
};

// Counts are shown in decimal, addresses and register values in hexadecimal. In WriteCoils the
// data byte 05 is binary 101, one bit for each of the 3 coils. ReadPlcAddress is a function 03
// request too, yet it is shown by its own command name, without address or count.
const AskedRow kAsked[] = {
    {"ReadRegisters", F("01 03 00 00 00 0A"), "read-registers 0x0000 ×10"},
    {"ReadCoils", F("01 01 00 10 00 03"), "read-coils 0x0010 ×3"},
    {"WriteRegister", F("01 06 00 01 00 05"), "write-register 0x0001 = 0x0005"},
    {"WriteCoilOn", F("01 05 00 03 FF 00"), "write-coil 0x0003 on"},
    {"WriteRegisters", F("01 10 00 00 00 02 04 00 01 00 02"),
     "write-registers 0x0000 ×2 = 0001 0002"},
    {"WriteCoils", F("01 0F 00 00 00 03 01 05"), "write-coils 0x0000 ×3 = 1 0 1"},
    {"ReadPlcAddress", F("00 03 4D 00 00 01"), "read-plc-address"},
};

class Asked : public ::testing::TestWithParam<AskedRow> {};

TEST_P(Asked, ALineSaysWhatTheRequestAsked) {
    cli::MonitorPairs pairs;
    std::vector<cli::MonitorEvent> events;
    pairs.add(At(FrameKind::Request, GetParam().request, 0), events);
    // Brings out the reads, which have no reply here, so that each row has one Watched event to
    // describe.
    pairs.finish(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(cli::WhatItAsked(std::get<cli::Watched>(events[0]).request), GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Requests, Asked, ::testing::ValuesIn(kAsked), ravelin_test::RowName{});

// The tags Wireshark's Upper PDU export reads, big-endian: the dissector's name, the port
// type and the two ports, the end; then the frame as it was on the line.
TEST(CapturePacket, ARequestGoesToPort502) {
    const Bytes packet = cli::UpperPduPacket(At(FrameKind::Request, kRead, 0));
    // Each tag is a two-byte number and a two-byte length before its value; the end tag has length
    // 0.
    const Bytes tags = Frame("00 0C 00 05 6D 62 72 74 75 "   // dissector "mbrtu"
                             "00 18 00 04 00 00 00 02 "      // port type TCP
                             "00 19 00 04 00 00 C0 00 "      // from 49152
                             "00 1A 00 04 00 00 01 F6 "      // to 502
                             "00 00 00 00");
    Bytes want = tags;
    want.insert(want.end(), kRead.begin(), kRead.end());
    EXPECT_EQ(SpacedHex(packet), SpacedHex(want));
}

TEST(CapturePacket, NoiseAndBroadcastsAreData) {
    for (const SplitFrame& frame :
         {At(FrameKind::Noise, Frame("55 AA"), 0), At(FrameKind::Request, kBroadcast, 0)}) {
        // Only the first tag is compared: 2 + 2 + 4 bytes, with the name "data". The broadcast
        // must get it although its kind is Request.
        const Bytes packet = cli::UpperPduPacket(frame);
        EXPECT_EQ(SpacedHex(Bytes(packet.begin(), packet.begin() + 8)),
                  SpacedHex(Frame("00 0C 00 04 64 61 74 61")));
    }
}

} // namespace
