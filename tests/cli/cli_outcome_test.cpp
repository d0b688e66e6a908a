// A correct parameter reply is shown only for the value it carries: a byte count of 0 or a
// lone byte leaves Read PLC Address and Read Baud rate without a value, and scan finds nothing.
#include "cli/outcome.h"
#include "tests/support/frame_text.h"

#include <gtest/gtest.h>

namespace cli_test {
namespace {

struct ParameterCase {
    const char* name;
    bool plcAddr; // else Read Baud rate
    const char* reply;
    std::size_t values;
    const char* readData;
};

const ParameterCase kParameterCases[] = {
    {"PlcAddressWithAValue", true, "00 03 02 00 07 C4 46", 1, "PLCAddr: 7"},
    {"PlcAddressByteCountZero", true, "00 03 00 00 00 24 44", 0, "PLCAddr: "},
    {"PlcAddressLoneByte", true, "00 03 01 07 00 77 B4", 0, "PLCAddr: "},
    {"BaudWithAValue", false, "01 03 02 00 01 79 84", 1, "19200bps"},
    {"BaudByteCountZero", false, "01 03 00 00 00 19 84", 0, ""},
    {"BaudLoneByte", false, "01 03 01 07 00 4A 74", 0, ""},
};

TEST(CliOutcome, ParameterReplyShowsOnlyTheValueItCarries) {
    cli::Invocation baud;
    baud.command = "read-baud";
    const cli::Request readBaud = std::get<cli::Request>(cli::BuildRequest(baud));
    for (const ParameterCase& c : kParameterCases) {
        SCOPED_TRACE(c.name);
        const cli::Outcome o =
            cli::Judge(c.plcAddr ? cli::PlcAddrRead() : readBaud, Frame(c.reply));
        EXPECT_EQ(o.status, STATUS_CORRECT);
        EXPECT_EQ(o.values.size(), c.values);
        EXPECT_EQ(o.readData, c.readData);
    }
}

} // namespace
} // namespace cli_test
