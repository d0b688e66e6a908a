// The line model alone, at given times: pacing, one transmitter's bytes in turn, and what
// receivers get when two drive the line at once.
#include "protocol/modbus_rtu.h"
#include "tools/bus/wire.h"

#include <gtest/gtest.h>

namespace bus {
namespace {

LineSettings Line(int baud, char parity, int data, int stop) {
    return LineSettings{baud, parity, data, stop};
}

struct CharacterCase {
    LineSettings line;
    Ns ns; // (1 start + data + parity + stop bits) / baud, rounded up
};

TEST(BusWire, CharacterTimeCountsEveryBitOfTheSettings) {
    const CharacterCase cases[] = {
        {Line(9600, 'N', 8, 1), 1041667},  {Line(9600, 'E', 8, 1), 1145834},
        {Line(9600, 'O', 8, 2), 1250000},  {Line(19200, 'N', 7, 2), 520834},
        {Line(115200, 'N', 8, 1), 86806},  {Line(1200, 'M', 5, 1), 6666667},
    };
    for (const CharacterCase& c : cases)
        EXPECT_EQ(CharacterNs(c.line), c.ns) << FormatLineSettings(c.line);
}

TEST(BusWire, AByteArrivesOnlyOnceItsTimeOnTheWireHasPassed) {
    Wire wire(Line(9600, 'N', 8, 1), 2);
    const Ns c = wire.Character();
    wire.Send(0, {0x11, 0x22, 0x33}, 1000);
    EXPECT_TRUE(wire.Take(1000 + c - 1).empty());
    const std::vector<Received> first = wire.Take(1000 + c);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].value, 0x11);
    EXPECT_EQ(first[0].sources, std::vector<int>{0});
    // Handed over later, while the others are still on the wire: queued behind them.
    wire.Send(0, {0x44}, 1000 + c + 5);
    EXPECT_EQ(wire.Take(1000 + 3 * c).size(), 2u);
    EXPECT_TRUE(wire.Take(1000 + 4 * c - 1).empty());
    ASSERT_EQ(wire.Take(1000 + 4 * c).size(), 1u);
    EXPECT_EQ(wire.NextEnd(), -1);
    EXPECT_EQ(wire.Pending(0), 0u);
}

TEST(BusWire, TwoWritersAtOnceGiveOneGarbledCharacterPerCharacterTime) {
    Wire wire(Line(9600, 'N', 8, 1), 3);
    const Ns c = wire.Character();
    wire.Send(1, {0xF0, 0x0F, 0x55}, 0);
    wire.Send(2, {0x3C, 0xFF, 0xAA}, 0);
    const std::vector<Received> got = wire.Take(3 * c);
    ASSERT_EQ(got.size(), 3u);
    const std::uint8_t wiredAnd[] = {0x30, 0x0F, 0x00};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].value, wiredAnd[i]) << i;
        EXPECT_EQ(got[i].sources, (std::vector<int>{1, 2})) << i;
    }
}

TEST(BusWire, AWriterStartingInsideACharacterGarblesItAndTheLineRecoversAfter) {
    Wire wire(Line(9600, 'N', 8, 1), 2);
    const Ns c = wire.Character();
    wire.Send(0, {0xFF, 0xFF, 0xFF}, 0);
    wire.Send(1, {0xFF, 0xFF, 0xFF}, c / 2); // five bits late
    const std::vector<Received> got = wire.Take(4 * c);
    ASSERT_EQ(got.size(), 3u); // the late writer's characters start inside the first's
    for (const Received& r : got)
        EXPECT_EQ(r.sources.size(), 2u);
    // The late start bit falls on data bit 4 of the first character.
    EXPECT_EQ(got[0].value, 0xEF);
    wire.Send(1, {0x5A}, 5 * c);
    const std::vector<Received> after = wire.Take(6 * c);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].value, 0x5A);
    EXPECT_EQ(after[0].sources, std::vector<int>{1});
}

bool PassesCrc(const std::vector<std::uint8_t>& frame) {
    if (frame.size() < 4)
        return false;
    const std::uint16_t crc =
        ModbusCrc16(frame.data(), static_cast<std::uint8_t>(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

// Two controllers answering one broadcast read of 0x4D00 (stations 1 and 2), the second
// starting at every tenth of a bit across the first's reply: no overlap lets a frame
// with a good CRC through.
TEST(BusWire, TwoRepliesToOneBroadcastNeverMakeAFrameWithAGoodCrc) {
    const std::vector<std::uint8_t> one = {0x00, 0x03, 0x02, 0x00, 0x01, 0x44, 0x44};
    const std::vector<std::uint8_t> two = {0x00, 0x03, 0x02, 0x00, 0x02, 0x04, 0x45};
    ASSERT_TRUE(PassesCrc(one));
    ASSERT_TRUE(PassesCrc(two));
    const LineSettings line = Line(9600, 'N', 8, 1);
    const Ns bit = 1000000000 / line.baud;
    const Ns length = static_cast<Ns>(one.size()) * CharacterNs(line);
    for (Ns offset = 0; offset < length; offset += bit / 10) {
        Wire wire(line, 3);
        wire.Send(1, one, 0);
        wire.Send(2, two, offset);
        std::vector<std::uint8_t> frame;
        for (const Received& r : wire.Take(3 * length))
            frame.push_back(r.value);
        EXPECT_FALSE(PassesCrc(frame)) << "offset " << offset << " ns";
    }
}

} // namespace
} // namespace bus
