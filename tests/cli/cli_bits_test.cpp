// Bit reads of the standard's whole range (1..2000) and function 15 against plcsim on its
// pseudo-terminal: the frames, the values and what a write leaves in the device.
#include "tests/cli/cli_fixture.h"

#include <QJsonArray>

namespace cli_test {
namespace {

// "1,0,1,...": `count` states, state k given by `on`.
template <typename On>
std::string States(int count, On on) {
    std::string list;
    // The comma goes before each state but the first, so four states of the odd pattern give
    // "0,1,0,1".
    for (int k = 0; k < count; ++k)
        list += std::string(k ? "," : "") + (on(k) ? "1" : "0");
    return list;
}

std::vector<int> Values(const QJsonObject& o) {
    std::vector<int> values;
    for (const QJsonValue& v : o["values"].toArray())
        values.push_back(v["value"].toInt());
    return values;
}

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. Without a
// line it returns an empty object, so the caller's comparisons fail instead of indexing an empty
// vector.
QJsonObject Only(const CliResult& r) {
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    EXPECT_EQ(lines.size(), 1u) << r.out << r.err;
    return lines.empty() ? QJsonObject() : lines[0];
}

struct BitRead {
    const char* name;
    std::vector<std::string> args;
    const char* request; // without CRC
    int start;
    int count;
    bool (*on)(int address); // plcsim's pattern
};

bool EvenCoil(int a) { return a % 2 == 0; }
bool ThirdInput(int a) { return a % 3 == 0; }

// Addresses are read as hexadecimal and counts as decimal: 0x10 and 256 become 00 10 and 01 00.
// That count has a zero low byte, so a quantity cut to one byte would ask for nothing, while 255
// (00 FF) is the largest that still fits in one.
const BitRead kBitReads[] = {
    {"2000 coils", {"read-coils", "0", "2000"}, "01 01 00 00 07 D0", 0, 2000, EvenCoil},
    {"256 coils, past one byte", {"read-coils", "0x10", "256"}, "01 01 00 10 01 00", 16, 256,
     EvenCoil},
    {"255 coils, the one-byte quantity", {"read-coils", "0", "255"}, "01 01 00 00 00 FF", 0, 255,
     EvenCoil},
    {"2000 discrete inputs", {"read-inputs", "7", "2000"}, "01 02 00 07 07 D0", 7, 2000,
     ThirdInput},
};

TEST_F(CliOnPlcsim, BitReadsTakeTheStandardsQuantities) {
    Start({});
    for (const BitRead& c : kBitReads) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const QJsonObject o = Only(r);
        EXPECT_EQ(o["status"].toString(), "correct");
        EXPECT_EQ(o["request"].toString().toStdString(), Hex(c.request));
        const QJsonArray values = o["values"].toArray();
        // Stops the test before the loop can index past a short array; the ASSERTs inside the loop
        // likewise stop at the first wrong bit instead of reporting up to 2000.
        ASSERT_EQ(values.size(), c.count);
        for (int k = 0; k < c.count; ++k) {
            ASSERT_EQ(values[k]["address"].toInt(), c.start + k) << k;
            ASSERT_EQ(values[k]["value"].toInt(), c.on(c.start + k) ? 1 : 0) << k;
        }
    }
}

TEST_F(CliOnPlcsim, WriteCoilsSendsFunction15AndTheDeviceKeepsIt) {
    Start({});
    const CliResult text = Cli({"write-coils", "10", "0,1,0,1"});
    EXPECT_EQ(text.status, 0) << text.err;
    // The first state goes into the lowest bit, so 0,1,0,1 packs to binary 1010, the data byte 0A,
    // after the quantity 00 04 and the byte count 01.
    EXPECT_EQ(text.out, "request:  " + Hex("01 0F 00 10 00 04 01 0A") +
                            "\nresponse: " + Hex("01 0F 00 10 00 04") + "\nCorrect!\n");
    EXPECT_EQ(Values(Only(Cli({"--json", "read-coils", "10", "4"}))), (std::vector<int>{0, 1, 0, 1}));

    // The longest list: every coil from 0 the other way round from plcsim's pattern.
    const auto odd = [](int k) { return k % 2 == 1; };
    // 1968 states (07 B0) fill exactly 246 data bytes. Inverting the pattern makes each coil
    // change unless the write above already did so, so a write that was confirmed but not carried
    // out would show.
    const QJsonObject write = Only(Cli({"--json", "write-coils", "0", States(1968, odd)}));
    EXPECT_EQ(write["status"].toString(), "correct");
    EXPECT_EQ(write["response"].toString().toStdString(), Hex("01 0F 00 00 07 B0"));
    // Reads one coil more than was written. Coil 1968 is even, so plcsim's pattern has it on, and
    // a write running one too far in the odd pattern would turn it off.
    const std::vector<int> back = Values(Only(Cli({"--json", "read-coils", "0", "1969"})));
    ASSERT_EQ(back.size(), 1969u);
    for (int k = 0; k < 1968; ++k)
        ASSERT_EQ(back[k], k % 2) << k;
    EXPECT_EQ(back[1968], 1) << "the coil past the write keeps its state";
}

} // namespace
} // namespace cli_test
