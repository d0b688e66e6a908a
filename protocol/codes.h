// The protocol's codes as typed values: the function a request asks for, the exception a
// device answers with, and what came of a transaction. Each keeps the number it has on the
// wire or in the journal, so a cast gives the byte back.
#pragma once

#include <cstdint>

namespace protocol {

// A function code as a frame carries it. A device may answer with any byte, so a value
// outside the names below is still a Function; a new function is one more name here.
enum class Function : std::uint8_t {
    ReadCoils = 0x01,
    ReadDiscreteInputs = 0x02,
    ReadHoldingRegisters = 0x03,
    ReadInputRegisters = 0x04,
    WriteSingleCoil = 0x05,
    WriteSingleRegister = 0x06,
    WriteMultipleCoils = 0x0F,
    WriteMultipleRegisters = 0x10,
    Diagnostics = 0x08,
    MaskWriteRegister = 0x16,
    ReadWriteMultipleRegisters = 0x17,
    EncapsulatedInterface = 0x2B,
};

// An exception reply carries its request's function code with this bit set.
inline constexpr std::uint8_t kExceptionFlag = 0x80;

constexpr std::uint8_t Code(Function function) {
    return static_cast<std::uint8_t>(function);
}
// The function byte of an exception reply to `function`.
constexpr std::uint8_t ExceptionFunctionCode(Function function) {
    return static_cast<std::uint8_t>(Code(function) | kExceptionFlag);
}

// 0x01, 0x02: bits, one per coil or input.
bool ReadsBits(Function function);
// 0x03, 0x04: registers, two bytes each.
bool ReadsRegisters(Function function);
// 0x05, 0x06, 0x0F, 0x10: the reply echoes the address and the value or quantity.
bool IsWrite(Function function);

// The code an exception reply carries after its function byte; a device may send any byte.
enum class ExceptionCode : std::uint8_t {
    IllegalFunction = 0x01,
    IllegalDataAddress = 0x02,
    IllegalDataValue = 0x03,
    ServerDeviceFailure = 0x04,
    Acknowledge = 0x05,
    ServerDeviceBusy = 0x06,
    MemoryParityError = 0x08,
    GatewayPathUnavailable = 0x0A,
    GatewayTargetFailedToRespond = 0x0B,
};

// "illegal data address" for 2; "unknown" for a code the standard does not name.
const char* ExceptionName(ExceptionCode code);

// What came of a transaction. The first three are what a reply check finds (the check's
// status byte); the rest are found around it: nothing came, a whole reply that answers
// another request, the line lost or a stop during the wait, a broadcast nothing answers.
enum class Status : std::uint8_t {
    Correct = 0xFF,
    Exception = 0x00,
    CrcError = 0x01,
    NoResponse = 0x02,
    Mismatch = 0x03,
    PortError = 0x10,
    Interrupted = 0x11,
    Broadcast = 0x12,
};

constexpr std::uint8_t Code(Status status) {
    return static_cast<std::uint8_t>(status);
}

} // namespace protocol
