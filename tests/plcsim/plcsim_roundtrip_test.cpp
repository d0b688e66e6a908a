// Every request the protocol core builds, answered by plcsim and judged by the core's checks.
#include "plcsim_fixture.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace plcsim_test {
namespace {

using ravelin_test::PrintTo;

// The quantity is both the count sent in the request and the number of values compared, and as a
// uint8 it stops at 255.
struct ReadCase {
    const char* name;
    std::uint8_t type;
    std::int32_t start;
    std::uint8_t quantity;
};

class PlcsimRead : public PlcsimTest, public ::testing::WithParamInterface<ReadCase> {};

// One reply is judged once per value. CheckRead copies it into a new store and takes the exchange
// info by value, so no pass sees what an earlier one left.
TEST_P(PlcsimRead, ReplyIsCorrectAndCarriesTheDocumentedValues) {
    const ReadCase& c = GetParam();
    Start({});
    const Request r = ReadRequest(1, c.type, c.start, c.quantity);
    const Bytes reply = Send(r);
    ASSERT_EQ(reply.size(), r.info.expectedLength);
    for (std::uint8_t k = 0; k < c.quantity; ++k) {
        SCOPED_TRACE(k);
        const auto address = static_cast<std::uint32_t>(c.start + k);
        // For coils and inputs k picks the bit to decode. For registers it is ignored: the check
        // decodes the whole run, and RegisterAt picks the value.
        const Checked checked = CheckRead(c.type, reply, r.info, k);
        ASSERT_EQ(checked.status(), STATUS_CORRECT);
        if (c.type == READ_REGISTERS) {
            // Pairs are stored last register first: with quantity 2, register 0 is in result[3]
            // and result[4], register 1 in result[1] and result[2]. The expected value is cut to
            // 16 bits, so address 0xFFFE must read 0x0FFE.
            EXPECT_EQ(RegisterAt(checked, k, c.quantity), HoldingValue(address));
        } else {
            // Coils are on at even addresses and inputs at multiples of 3, so three coils from 0xA
            // must read 1, 0, 1.
            const bool on = c.type == READ_COILS ? CoilOn(address) : InputOn(address);
            EXPECT_EQ(checked.result[1], on ? 1 : 0);
        }
    }
}

// Sizes sit on both sides of a byte boundary: 8 coils fill one data byte, 9 inputs need two, 20
// coils three. The 112 registers make a 229-byte reply, which still fits the 256-byte store.
INSTANTIATE_TEST_SUITE_P(
    EveryReadBuilder, PlcsimRead,
    ::testing::Values(ReadCase{"TwoRegistersAtZero", READ_REGISTERS, 0, 2},
                      ReadCase{"TenRegistersAt0x10", READ_REGISTERS, 0x10, 10},
                      ReadCase{"RegistersAtTheTopOfTheMap", READ_REGISTERS, 0xFFFE, 2},
                      ReadCase{"LargestConsoleRegisterRead", READ_REGISTERS, 0x100, 112},
                      ReadCase{"EightCoilsFillOneByte", READ_COILS, 0, 8},
                      ReadCase{"ThreeCoilsAtOddStart", READ_COILS, 0xA, 3},
                      ReadCase{"CoilsOverSeveralBytes", READ_COILS, 0x13, 20},
                      ReadCase{"NineInputsSpillIntoSecondByte", READ_INPUTS, 0, 9},
                      ReadCase{"InputsAt0x100", READ_INPUTS, 0x100, 37}),
    ravelin_test::RowName());

// Each write is echoed, judged correct, and shows up in a read-back of the same addresses.
struct WriteCase {
    const char* name;
    void (*build)(Request&);
    std::uint8_t readType;
    // May lie before the written address, so that the read-back also covers its neighbours.
    std::int32_t readStart;
    // Its length also sets the quantity of the read-back request.
    std::vector<std::uint16_t> readBack; // registers, or 0/1 per coil
};

// Address 0x20 holds 0x1020 by default. The read-back runs from 0x1F to 0x21, so a write that
// spills over would change 0x101F or 0x1021.
void WriteOneRegister(Request& r) {
    BuildWriteRegister(1, 0x20, 0xBEEF, r.frame, r.info);
}
void WriteThreeRegisters(Request& r) {
    const std::int32_t values[] = {0x123, 0x12, 0x1214};
    BuildWriteRegisters(1, 0x30, 3, values, r.frame, r.info);
}
// Coil 5 is odd and so off by default; writing on is a visible change, between coils 4 and 6 that
// are on already.
void WriteCoilOn(Request& r) {
    BuildWriteCoil(1, 5, true, r.frame, r.info);
}
// The reverse case: coil 4 is on by default, while 3 and 5 are off, so the read-back must be all
// zeros.
void WriteCoilOff(Request& r) {
    BuildWriteCoil(1, 4, false, r.frame, r.info);
}

class PlcsimWrite : public PlcsimTest, public ::testing::WithParamInterface<WriteCase> {};

// Start launches a new plcsim for each case, so the neighbours still hold the default pattern when
// they are read back.
TEST_P(PlcsimWrite, EchoIsCorrectAndTheValueSticks) {
    const WriteCase& c = GetParam();
    Start({});
    Request w;
    c.build(w);
    const Bytes echo = Send(w);
    // Single and multiple writes are both answered with 8 bytes. This must hold before the
    // comparison below takes the first six.
    ASSERT_EQ(echo.size(), 8U);
    EXPECT_EQ(CheckWrite(echo, w.info).status(), STATUS_CORRECT);
    // The echo repeats address, function, start and quantity (or value) of the request.
    EXPECT_TRUE(std::equal(echo.begin(), echo.begin() + 6, w.frame.begin()));

    const auto quantity = static_cast<std::uint8_t>(c.readBack.size());
    const Request r = ReadRequest(1, c.readType, c.readStart, quantity);
    const Bytes reply = Send(r);
    for (std::uint8_t k = 0; k < quantity; ++k) {
        SCOPED_TRACE(k);
        const Checked checked = CheckRead(c.readType, reply, r.info, k);
        ASSERT_EQ(checked.status(), STATUS_CORRECT);
        const std::uint16_t got =
            c.readType == READ_REGISTERS ? RegisterAt(checked, k, quantity) : checked.result[1];
        EXPECT_EQ(got, c.readBack[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriteBuilder, PlcsimWrite,
    ::testing::Values(
        WriteCase{
            "SingleRegister", WriteOneRegister, READ_REGISTERS, 0x1F, {0x101F, 0xBEEF, 0x1021}},
        WriteCase{
            "MultipleRegisters", WriteThreeRegisters, READ_REGISTERS, 0x30, {0x123, 0x12, 0x1214}},
        WriteCase{"CoilOnAtOddAddress", WriteCoilOn, READ_COILS, 4, {1, 1, 1}},
        WriteCase{"CoilOffAtEvenAddress", WriteCoilOff, READ_COILS, 3, {0, 0, 0}}),
    ravelin_test::RowName());

// The parameter registers, step by step: each row is one request and what must come back.
struct Step {
    const char* what;
    Request request;
    // False means the device must stay silent, and value is then not looked at.
    bool answered;
    std::uint16_t value; // for answered register reads: the value read
};

Step Read(const char* what, std::uint8_t slave, std::int32_t reg, bool answered,
          std::uint16_t value) {
    return Step{what, ReadRequest(slave, READ_REGISTERS, reg, 1), answered, value};
}

// Expects an echo; the 0 is unused, since RunSteps compares values for reads alone. A write that
// must stay silent has to be built as a Step directly.
Step Write(const char* what, std::uint8_t slave, std::int32_t reg, std::int32_t value) {
    return Step{what, WriteRegisterRequest(slave, reg, value), true, 0};
}

// The steps share one running device, so their order matters: each finds the address and registers
// as earlier steps left them. A failed ASSERT returns from here and skips the remaining steps.
void RunSteps(PlcsimProcess& sim, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Byte 1 of the frame is the function code. Anything but 0x03 is judged as a write echo.
        const bool isRead = s.request.frame[1] == 0x03;
        const Bytes reply =
            sim.Exchange(s.request.bytes(), s.answered ? s.request.info.expectedLength : 0);
        if (!s.answered) {
            EXPECT_TRUE(reply.empty())
                << reply.size() << " bytes from a device that should be silent";
            continue;
        }
        ASSERT_EQ(reply.size(), s.request.info.expectedLength);
        EXPECT_EQ(reply[0], s.request.frame[0]); // slave 0 is answered as slave 0
        if (isRead) {
            const Checked c = CheckRead(READ_REGISTERS, reply, s.request.info);
            ASSERT_EQ(c.status(), STATUS_CORRECT);
            EXPECT_EQ(RegisterAt(c, 0, 1), s.value);
        } else {
            EXPECT_EQ(CheckWrite(reply, s.request.info).status(), STATUS_CORRECT);
        }
    }
}

TEST_F(PlcsimTest, WritingTheStationAddressMovesTheDevice) {
    Start({});
    // "Write PLC Address" with PLC address 2, as the console sends it.
    const Bytes writeAddress2 = {0x00, 0x06, 0x4D, 0x00, 0x00, 0x02, 0x1E, 0xB6};
    // Ties the core's builder to the literal frame, CRC included, so the write step below sends
    // exactly these bytes.
    ASSERT_EQ(WriteRegisterRequest(0, 0x4D00, 2).bytes(), writeAddress2);
    // After a move, silence at the old address is checked as well as the answer at the new one; a
    // device answering at both would fail.
    RunSteps(*sim_, {
                        Read("slave 0 reads the default address", 0, 0x4D00, true, 1),
                        Read("own address reads it too", 1, 0x4D00, true, 1),
                        Write("write address 2 through slave 0", 0, 0x4D00, 2),
                        Read("old address is silent", 1, 0, false, 0),
                        Read("new address answers", 2, 0, true, HoldingValue(0)),
                        Read("slave 0 reads the new address", 0, 0x4D00, true, 2),
                        Write("write address 9 through own address 2", 2, 0x4D00, 9),
                        Read("address 2 is silent now", 2, 0, false, 0),
                        Read("address 9 answers", 9, 0x4D00, true, 9),
                    });
}

// No --line is given, so the steps count on plcsim answering whatever the line speed. Code 0 is
// written before 1 because the device starts with 1, and rewriting that first would show nothing.
TEST_F(PlcsimTest, BaudCodeIsStoredAndReadBack) {
    Start({"--baud-code", "1"});
    // "Write Baud rate" with Write Data 1 and PLC address 1, as the console sends it.
    const Bytes writeCode1 = {0x01, 0x06, 0x4D, 0x01, 0x00, 0x01, 0x0E, 0xA6};
    ASSERT_EQ(WriteRegisterRequest(1, 0x4D01, 1).bytes(), writeCode1);
    RunSteps(*sim_, {
                        Read("the code given on the command line", 1, 0x4D01, true, 1),
                        Write("write code 0", 1, 0x4D01, 0),
                        Read("reads 0", 1, 0x4D01, true, 0),
                        Write("write code 1", 1, 0x4D01, 1),
                        Read("reads 1", 1, 0x4D01, true, 1),
                        Read("slave 0 reads the code too", 0, 0x4D01, true, 1),
                    });
}

// Slave 0 is answered for the parameter registers, but for an ordinary one such as 0x10 it is a
// broadcast. The write gets no echo, so the read through station 1 proves it took effect: the
// default there would be 0x1010.
TEST_F(PlcsimTest, BroadcastWritesAreAppliedSilently) {
    Start({});
    RunSteps(*sim_, {
                        Step{"broadcast write of register 0x10",
                             WriteRegisterRequest(0, 0x10, 0x4242), false, 0},
                        Read("own address reads the broadcast value", 1, 0x10, true, 0x4242),
                        Read("a broadcast read of a normal register is silent", 0, 0x10, false, 0),
                    });
}

} // namespace
} // namespace plcsim_test
