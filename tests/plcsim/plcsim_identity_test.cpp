// What plcsim serves beyond reads and writes: return query data, device identification with
// its own identity split over "more follows" as asked, and mask write and read/write
// registers on its data, the last two also through libmodbus as an independent master.
#include "plcsim_fixture.h"
#include "tests/support/frame_text.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <modbus.h>

namespace plcsim_test {
namespace {

// The reply to `request` (without CRC) with its CRC taken off when it is good.
std::string Reply(PlcsimProcess& sim, const std::string& request, std::size_t length) {
    Bytes got = sim.Exchange(WithTestCrc(Frame(request)), length);
    if (got.size() >= 4 && WithTestCrc(Bytes(got.begin(), got.end() - 2)) == got)
        got.resize(got.size() - 2);
    return SpacedHex(got);
}

// "00 07 52 61 ..." for object 0 "Ra...": id, length, text.
std::string Object(std::uint8_t id, const std::string& text) {
    // Sized once: g++ 12 misreads an insert after a braced list as out of bounds.
    Bytes bytes(2 + text.size());
    bytes[0] = id;
    bytes[1] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 2);
    return SpacedHex(bytes);
}

TEST_F(PlcsimTest, DeviceIdentificationGivesItsIdentityAcrossMoreFollows) {
    const std::string version = RAVELIN_VERSION;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* request;
        std::string reply; // after "01 2B 0E"
    };
    const Case cases[] = {
        {"basic at once", {}, "01 2B 0E 01 00",
         "01 83 00 00 03 " + Object(0, "Ravelin") + Object(1, "PLCSIM") + Object(2, version)},
        {"its own identity", {"--identity", "Acme;EM-9;2.1"}, "01 2B 0E 01 00",
         "01 83 00 00 03 " + Object(0, "Acme") + Object(1, "EM-9") + Object(2, "2.1")},
        {"one a reply, the first", {"--identity-per-reply", "1"}, "01 2B 0E 01 00",
         "01 83 FF 01 01 " + Object(0, "Ravelin")},
        {"one a reply, the last", {"--identity-per-reply", "1"}, "01 2B 0E 01 02",
         "01 83 00 00 01 " + Object(2, version)},
        {"regular, two a reply, from revision", {"--identity-per-reply", "2"}, "01 2B 0E 02 02",
         "02 83 FF 05 02 " + Object(2, version) + Object(4, "Ravelin plcsim")},
        {"an object the level lacks starts it over", {"--identity-per-reply", "1"},
         "01 2B 0E 01 04", "01 83 FF 01 01 " + Object(0, "Ravelin")},
        {"one object by its id", {"--address", "9"}, "09 2B 0E 04 80",
         "04 83 00 00 01 " + Object(0x80, "station address 9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.args);
        const std::string station = std::string(c.request).substr(0, 2);
        const std::string expected = station + " 2B 0E " + c.reply;
        EXPECT_EQ(Reply(*sim_, c.request, Frame(expected).size() + 2), expected);
    }
    Start({});
    EXPECT_EQ(Reply(*sim_, "01 2B 0E 04 03", 5), "01 AB 02 ") << "no vendor URL here";
}

TEST_F(PlcsimTest, ReturnQueryDataSendsTheRequestBack) {
    Start({});
    EXPECT_EQ(Reply(*sim_, "01 08 00 00 01 02 03 04 05", 11), "01 08 00 00 01 02 03 04 05 ");
    EXPECT_EQ(Reply(*sim_, "01 08 00 00", 6), "01 08 00 00 ");
    EXPECT_EQ(Reply(*sim_, "01 08 00 01 00 00", 5), "01 88 01 ") << "another sub-function";
}

TEST(PlcsimOptions, RefuseAnIdentityThatIsNotThreeTexts) {
    for (const char* identity : {"a;b", "a;b;c;d", "a;;c", "a;b;c;", "\x01;b;c"}) {
        SCOPED_TRACE(identity);
        const std::string out = CommandOutput(std::string(PLCSIM_PATH) + " --identity '" +
                                              identity + "' 2>&1");
        EXPECT_NE(out.find("bad or unknown option near"), std::string::npos) << out;
    }
}

// libmodbus, as a master of its own, masks and reads/writes plcsim's registers.
TEST_F(PlcsimTest, LibmodbusMasksAndReadsWritesItsRegisters) {
    Start({});
    modbus_t* ctx = modbus_new_rtu(sim_->devicePath().c_str(), 9600, 'N', 8, 1);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(modbus_connect(ctx), 0);
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 1, 0);
    // (0x1010 AND 0x00F2) OR (0x0025 AND NOT 0x00F2)
    EXPECT_EQ(modbus_mask_write_register(ctx, 0x10, 0x00F2, 0x0025), 1);
    std::uint16_t one = 0;
    EXPECT_EQ(modbus_read_registers(ctx, 0x10, 1, &one), 1);
    EXPECT_EQ(one, 0x0015);
    const std::uint16_t written[] = {0xAAAA, 0xBBBB};
    std::uint16_t read[3] = {};
    EXPECT_EQ(modbus_write_and_read_registers(ctx, 0x21, 2, written, 0x20, 3, read), 3);
    EXPECT_EQ(read[0], 0x1020);
    EXPECT_EQ(read[1], 0xAAAA) << "written before it is read";
    EXPECT_EQ(read[2], 0xBBBB);
    // The station address register takes neither.
    EXPECT_EQ(modbus_mask_write_register(ctx, 0x4D00, 0, 0), -1);
    EXPECT_EQ(errno, EMBXILVAL);
    modbus_close(ctx);
    modbus_free(ctx);
}

} // namespace
} // namespace plcsim_test
