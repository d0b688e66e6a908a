// A parameter reply is shown only for the value it carries: a byte count of 0 or a lone byte
// does not answer a read of one register, and Read PLC Address and Read Baud rate show no value.
#include "exchange/outcome.h"
#include "exchange/outcome_text.h"
#include "tests/support/frame_text.h"

#include <gtest/gtest.h>

namespace {

using F = protocol::Function;
using S = exchange::Status;

struct ParameterCase {
    const char* name;
    bool plcAddr; // else Read Baud rate
    const char* reply;
    S status;
    std::size_t values;
    const char* readData;
};

const ParameterCase kParameterCases[] = {
    {"PlcAddressWithAValue", true, "00 03 02 00 07 C4 46", S::Correct, 1, "PLCAddr: 7"},
    {"PlcAddressByteCountZero", true, "00 03 00 00 00 24 44", S::Mismatch, 0, "PLCAddr: "},
    {"PlcAddressLoneByte", true, "00 03 01 07 00 77 B4", S::Mismatch, 0, "PLCAddr: "},
    {"BaudWithAValue", false, "01 03 02 00 01 79 84", S::Correct, 1, "19200bps"},
    {"BaudByteCountZero", false, "01 03 00 00 00 19 84", S::Mismatch, 0, ""},
    {"BaudLoneByte", false, "01 03 01 07 00 4A 74", S::Mismatch, 0, ""},
};

TEST(ParameterReply, ShowsOnlyTheValueItCarries) {
    const exchange::Request plcAddr{
        "ReadPlcAddress",          F::ReadHoldingRegisters, 0, kPlcAddrRegister, 1, {},
        exchange::Display::PlcAddr};
    const exchange::Request baud{
        "ReadBaudRate", F::ReadHoldingRegisters, 1, kBaudRegister, 1, {}, exchange::Display::Baud};
    for (const ParameterCase& c : kParameterCases) {
        SCOPED_TRACE(c.name);
        const exchange::Request& request = c.plcAddr ? plcAddr : baud;
        const exchange::Outcome o = exchange::Judge(request, Frame(c.reply));
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.values.size(), c.values);
        EXPECT_EQ(exchange::ReadDataText(request, o), c.readData);
    }
}

} // namespace
