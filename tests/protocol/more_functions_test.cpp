// Functions 0x08/00, 0x16, 0x17 and 0x2B/0x0E in the protocol core: their frames, where a
// reply ends, its check and its match against the request.
#include "protocol/more_functions.h"
#include "tests/protocol/receive_store.h"
#include "tests/support/named_rows.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Builder = std::function<void(std::span<std::uint8_t>, ExchangeInfo&)>;
using ravelin_test::PrintTo;

// `build` is run on a frame buffer and a fresh ExchangeInfo. `frame` has three meanings: text to
// compare with, "" when the builder must refuse, and nullptr when the frame is too long to print
// and is checked by its size and CRC instead.
struct BuildCase {
    const char* name;
    Builder build;
    const char* frame;        // without its CRC; "" for none built
    std::uint8_t expected;    // the reply's length the builder leaves
};

const std::int32_t kThree[] = {1, 2, 3};
// These two lists sit on either side of the limit: the longest one the builder accepts, and one
// value more, which it must refuse.
const std::vector<std::int32_t> kMostWrites(kMaxReadWriteWrites, 0x1234);
const std::vector<std::int32_t> kTooManyWrites(kMaxReadWriteWrites + 1, 0x1234);
const std::uint8_t kData[] = {0xA5, 0x37};

// Expected lengths include station and CRC. The diagnostic and mask write replies echo the
// request, so they have its length, 8 and 10 here. A read/write reply is 3 + 2 * registers + 2: 17
// for six registers and 255 for 125. With 126 it would be 257, which no longer fits the one-byte
// length. Device identification leaves 0 even when a frame is built, because the request cannot
// tell how long the objects will be.
const BuildCase kBuildCases[] = {
    {"return query data", [](auto f, auto& i) { BuildDiagnostic(1, 0, kData, f, i); },
     "01 08 00 00 A5 37", 8},
    {"return query data without data", [](auto f, auto& i) { BuildDiagnostic(7, 0, {}, f, i); },
     "07 08 00 00", 6},
    {"mask write", [](auto f, auto& i) { BuildMaskWrite(1, 4, 0xF2, 0x25, f, i); },
     "01 16 00 04 00 F2 00 25", 10},
    {"read/write registers",
     [](auto f, auto& i) { BuildReadWriteRegisters(0x11, 3, 6, 0x0E, kThree, f, i); },
     "11 17 00 03 00 06 00 0E 00 03 06 00 01 00 02 00 03", 17},
    {"read/write of the most registers",
     [](auto f, auto& i) { BuildReadWriteRegisters(1, 0, 125, 0, kMostWrites, f, i); },
     nullptr, 255},
    {"read/write of too many written",
     [](auto f, auto& i) { BuildReadWriteRegisters(1, 0, 1, 0, kTooManyWrites, f, i); }, "", 0},
    {"read/write of too many read",
     [](auto f, auto& i) { BuildReadWriteRegisters(1, 0, 126, 0, kThree, f, i); }, "", 0},
    {"read/write reading none",
     [](auto f, auto& i) { BuildReadWriteRegisters(1, 0, 0, 0, kThree, f, i); }, "", 0},
    {"basic device identification",
     [](auto f, auto& i) { BuildReadDeviceId(1, kDeviceIdBasic, 0, f, i); }, "01 2B 0E 01 00", 0},
    {"one object", [](auto f, auto& i) { BuildReadDeviceId(2, kDeviceIdOne, 0x81, f, i); },
     "02 2B 0E 04 81", 0},
    {"no such read code", [](auto f, auto& i) { BuildReadDeviceId(1, 5, 0, f, i); }, "", 0},
};

TEST(MoreFunctionFrames, AreWhatTheStandardLaysOut) {
    for (const BuildCase& c : kBuildCases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, kMaxRequestLength> frame{};
        ExchangeInfo info;
        c.build(frame, info);
        // The null test must come first, since a nullptr row has no character to look at.
        if (c.frame != nullptr && *c.frame == '\0') {
            // A refused build must leave the info at its defaults, so the 0 length of a refused
            // row is covered here and not by the check further down.
            EXPECT_EQ(info, ExchangeInfo{});
            continue;
        }
        // The buffer is sized for the longest request; requestLength marks where this one ends,
        // CRC included.
        const Bytes built(frame.begin(), frame.begin() + info.requestLength);
        if (c.frame != nullptr) {
            EXPECT_EQ(built, WithTestCrc(Frame(c.frame)));
        } else {
            // Station, function, read start and quantity, write start and quantity, byte count and
            // CRC make 13 bytes; two more follow for each value written. The test stops here on a
            // wrong size, because the next line steps back two bytes from the end.
            ASSERT_EQ(built.size(), 13u + 2 * kMaxReadWriteWrites);
            // Recomputes the CRC over the builder's own bytes, so this shows that the CRC fits the
            // frame, not that the register values are right.
            EXPECT_EQ(built, WithTestCrc(Bytes(built.begin(), built.end() - 2)));
        }
        EXPECT_EQ(info.expectedLength, c.expected);
        // The exception code is the function with its top bit set, for example 0x17 becomes 0x97.
        EXPECT_EQ(info.exceptionCode, built[1] | 0x80);
    }
}

// A device identification reply: station 1, read code 1, conformity 0x81, the given more
// follows and next object, and objects as (id, text).
Bytes DeviceIdReply(bool more, std::uint8_t next,
                    std::vector<std::pair<std::uint8_t, std::string>> objects) {
    // Eight bytes come before the objects, the last of them the object count. With two bytes of id
    // and length per object and two of CRC, a reply has 10 + the sum of (2 + text length) bytes.
    // Counts and text lengths are cast to one byte, so they must stay below 256.
    Bytes reply = {0x01, 0x2B, 0x0E, 0x01, 0x81, static_cast<std::uint8_t>(more ? 0xFF : 0),
                   next, static_cast<std::uint8_t>(objects.size())};
    for (const auto& [id, text] : objects) {
        reply.push_back(id);
        reply.push_back(static_cast<std::uint8_t>(text.size()));
        reply.insert(reply.end(), text.begin(), text.end());
    }
    return WithTestCrc(reply);
}

TEST(DeviceIdReplies, EndWhereTheirObjectsSayAndGiveThemBack) {
    // 8 + (2 + 7) + (2 + 6) + 2 = 27 bytes.
    const Bytes two = DeviceIdReply(true, 2, {{0, "Ravelin"}, {1, "plcsim"}});
    EXPECT_EQ(DeviceIdFrameLength(two), two.size());
    EXPECT_EQ(OwnFrameLength(two), two.size());
    // Expected length 0 is what the builder leaves for this function, so the end has to come from
    // the objects themselves. 0xAB is 0x2B with the exception bit, and 7 is the request's length.
    EXPECT_EQ(WholeFrameLength(two, ExchangeInfo{0, 0xAB, 7}), two.size());
    // Cut anywhere before its end, it tells no length, or one past what came.
    for (std::size_t cut = 0; cut < two.size(); ++cut) {
        const auto part = std::span(two).first(cut);
        // Two answers are allowed for a partial reply: 0 while the objects read so far do not give
        // the end, or the real end once they do. Either way it cannot pass for complete.
        EXPECT_TRUE(DeviceIdFrameLength(part) == 0 || DeviceIdFrameLength(part) > cut) << cut;
        EXPECT_EQ(WholeFrameLength(part, ExchangeInfo{0, 0xAB, 7}), 0u) << cut;
    }
    DeviceIdHeader header;
    ASSERT_TRUE(DeviceIdHeaderOf(two, header));
    EXPECT_TRUE(header.moreFollows);
    EXPECT_EQ(header.nextObject, 2);
    EXPECT_EQ(header.conformity, 0x81);
    EXPECT_EQ(header.objects, 2);
    std::uint8_t id = 0;
    std::span<const std::uint8_t> value;
    // The second argument is a position counted from 0, not an object id; the two happen to agree
    // here. With two objects, position 2 is past the end and gives false.
    ASSERT_TRUE(DeviceIdObjectAt(two, 1, id, value));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(std::string(value.begin(), value.end()), "plcsim");
    EXPECT_FALSE(DeviceIdObjectAt(two, 2, id, value));

    const Bytes none = DeviceIdReply(false, 0, {});
    EXPECT_EQ(DeviceIdFrameLength(none), 10u);
    // Objects that would run past 256 bytes are no frame.
    Bytes overlong = {0x01, 0x2B, 0x0E, 0x01, 0x81, 0, 0, 2, 0, 200};
    // Both objects would fit alone; together they do not: 8 + 202 + 62 + 2 = 274 bytes. This makes
    // the limit apply to the running total.
    overlong.resize(overlong.size() + 200, 'x');
    overlong.insert(overlong.end(), {1, 60});
    overlong.resize(overlong.size() + 60, 'y');
    EXPECT_EQ(DeviceIdFrameLength(WithTestCrc(overlong)), 0u);
    // A register reply has no objects to walk, so its function code gives 0.
    EXPECT_EQ(DeviceIdFrameLength(Frame("01 03 02 00 00")), 0u);
}

// `status` is the outcome of the check on the reply alone, `matches` that of comparing it with the
// request. After a CRC error `matches` is not looked at.
struct CheckCase {
    const char* name;
    Builder build;
    Bytes reply;
    std::uint8_t status;
    bool matches; // when checked correct or an exception
};

TEST(MoreFunctionReplies, AreCheckedAndMatchedAgainstTheirRequest) {
    const Builder diagnose = [](auto f, auto& i) { BuildDiagnostic(1, 0, kData, f, i); };
    const Builder mask = [](auto f, auto& i) { BuildMaskWrite(1, 4, 0xF2, 0x25, f, i); };
    const Builder readWrite = [](auto f, auto& i) { BuildReadWriteRegisters(1, 0, 2, 8, kThree, f, i); };
    const Builder identify = [](auto f, auto& i) { BuildReadDeviceId(1, kDeviceIdBasic, 0, f, i); };
    // Rows with STATUS_CORRECT and false show why both steps are needed: a reply can have a good
    // CRC and the right shape yet echo other data, another OR mask or another read code. A wrong
    // length is caught earlier: two registers call for 3 + 4 + 2 = 9 bytes, and the reply with one
    // has 7, so it ends as a CRC error.
    const CheckCase cases[] = {
        {"the query data back", diagnose, WithTestCrc(Frame("01 08 00 00 A5 37")), STATUS_CORRECT, true},
        {"other data back", diagnose, WithTestCrc(Frame("01 08 00 00 A5 38")), STATUS_CORRECT, false},
        {"a diagnostics exception", diagnose, WithTestCrc(Frame("01 88 01")), STATUS_EXCEPTION, true},
        {"a diagnostics reply cut short", diagnose, Frame("01 08 00 00 A5"), STATUS_CRC_ERROR, false},
        {"the mask write echo", mask, WithTestCrc(Frame("01 16 00 04 00 F2 00 25")), STATUS_CORRECT, true},
        {"another OR mask echoed", mask, WithTestCrc(Frame("01 16 00 04 00 F2 00 26")), STATUS_CORRECT, false},
        {"a mask write echo with a bad CRC", mask, Frame("01 16 00 04 00 F2 00 25 00 00"), STATUS_CRC_ERROR, false},
        {"two registers read", readWrite, WithTestCrc(Frame("01 17 04 10 00 10 01")), STATUS_CORRECT, true},
        {"one register read of two", readWrite, WithTestCrc(Frame("01 17 02 10 00")), STATUS_CRC_ERROR, false},
        {"a read/write exception", readWrite, WithTestCrc(Frame("01 97 02")), STATUS_EXCEPTION, true},
        {"identification", identify, DeviceIdReply(false, 0, {{0, "Ravelin"}}), STATUS_CORRECT, true},
        {"identification of another read code", identify,
         WithTestCrc(Frame("01 2B 0E 02 81 00 00 00")), STATUS_CORRECT, false},
        {"identification with a bad CRC", identify,
         Frame("01 2B 0E 01 81 00 00 01 00 01 41 00 00"), STATUS_CRC_ERROR, false},
        {"an identification exception", identify, WithTestCrc(Frame("01 AB 03")), STATUS_EXCEPTION, true},
        {"an exception of another function", identify, WithTestCrc(Frame("01 83 02")), STATUS_CRC_ERROR, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, kMaxRequestLength> frame{};
        ExchangeInfo info;
        c.build(frame, info);
        // The reply lies at the start of a much larger store filled with 0xCC, so the check cannot
        // take the span's size for the reply's length.
        const Bytes store = ReceiveStore(c.reply);
        std::array<std::uint8_t, kDecodeResultSize> result{};
        // The function comes from the request just built, not from the reply, so a reply of
        // another function is held against what was asked.
        const protocol::Status status =
            CheckMoreResponse(static_cast<protocol::Function>(frame[1]), store, result, info);
        EXPECT_EQ(result[0], c.status);
        // The outcome is reported twice, in result[0] and as the returned status, and the two must
        // agree.
        EXPECT_EQ(protocol::Code(status), c.status);
        if (c.status != STATUS_CRC_ERROR) {
            // The request is cut to its real length, as the rest of the buffer is padding; the
            // store goes in whole.
            EXPECT_EQ(ReplyMatchesRequest(std::span(frame).first(info.requestLength), store),
                      c.matches);
        }
    }
}

} // namespace
