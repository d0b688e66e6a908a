// Modbus RTU protocol core: CRC, request builders, reply checks and the dispatcher.
// Free functions over caller-owned buffers; nothing here allocates, blocks, throws or prints.
#pragma once

#include "protocol/codes.h"

#include <cstddef>
#include <cstdint>
#include <span>

// What reply a request expects, as its builder leaves it for the reply check and the
// transmit step.
struct ExpectedReply {
    std::uint8_t expectedLength = 0; // byte 0: normal reply length, address and CRC included
    std::uint8_t exceptionCode = 0;  // byte 1: request function code + 0x80
    std::uint8_t requestLength = 0;  // byte 2: bytes of the request buffer to transmit

    friend bool operator==(const ExpectedReply&, const ExpectedReply&) = default;
};
// The name the dispatcher's callers know it by: the console's request state.
using ExchangeInfo = ExpectedReply;

// DecodeResult byte 0, and the console's display status: the numbers of protocol::Status.
inline constexpr std::uint8_t STATUS_CORRECT = protocol::Code(protocol::Status::Correct);
inline constexpr std::uint8_t STATUS_EXCEPTION = protocol::Code(protocol::Status::Exception);
inline constexpr std::uint8_t STATUS_CRC_ERROR = protocol::Code(protocol::Status::CrcError);
// Derived by the console, never by a check.
inline constexpr std::uint8_t STATUS_NO_RESPONSE = protocol::Code(protocol::Status::NoResponse);

// Modes of ModbusRtuProcess.
inline constexpr std::uint8_t MODE_BUILD_READ = 1;
inline constexpr std::uint8_t MODE_CHECK_READ = 2;
inline constexpr std::uint8_t MODE_BUILD_WRITE = 3;
inline constexpr std::uint8_t MODE_CHECK_WRITE = 4;

// Read types of modes 1 and 2.
inline constexpr std::uint8_t READ_INPUTS = 1;    // function 0x02
inline constexpr std::uint8_t READ_REGISTERS = 3; // function 0x03
inline constexpr std::uint8_t READ_COILS = 4;     // function 0x01

// Write types of mode 3. TYPE_NONE matches no type: mode 3 then keeps the request already
// in the buffer (an FC16 frame), and mode 4 ignores the type anyway.
inline constexpr std::uint8_t WRITE_COIL = 1;     // function 0x05
inline constexpr std::uint8_t WRITE_REGISTER = 2; // function 0x06
inline constexpr std::uint8_t TYPE_NONE = 0;

// Operation codes: which check a reply gets. The transaction core picks the check by the
// request's function instead.
inline constexpr std::int8_t OP_REGISTER_READ = 3; // mode 2, READ_REGISTERS
inline constexpr std::int8_t OP_COIL_READ = 4;     // mode 2, READ_COILS
inline constexpr std::int8_t OP_WRITE = 5;         // mode 4

// The device's parameter registers: station address and baud-rate code.
inline constexpr std::int32_t kPlcAddrRegister = 0x4D00;
inline constexpr std::int32_t kBaudRegister = 0x4D01;

inline constexpr std::size_t kDecodeResultSize = 384;
inline constexpr std::size_t kMaxRequestLength = 255;
inline constexpr int kMaxWriteRegisters = 123;
// The standard's limits for bit reads (functions 0x01, 0x02) and function 0x0F: the reply or
// request then fills the one-byte length of a frame.
inline constexpr unsigned kMaxReadBits = 2000;
inline constexpr int kMaxWriteCoils = 1968;

std::uint16_t ModbusCrc16(const std::uint8_t* bytes, std::uint8_t length);

// Builders write the whole frame into `frame` and fill `info`. A frame that would not fit
// `frame` (or an FC16 quantity outside 0..123, or fewer values than the quantity) writes
// nothing at all and leaves `info` as it was.
void BuildReadCoils(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                    std::span<std::uint8_t> frame, ExpectedReply& info);
void BuildReadInputs(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                     std::span<std::uint8_t> frame, ExpectedReply& info);
void BuildReadRegisters(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                        std::span<std::uint8_t> frame, ExpectedReply& info);
// Function 0x04; the console has no command for it, the command-line front end calls it.
void BuildReadInputRegisters(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                             std::span<std::uint8_t> frame, ExpectedReply& info);
void BuildWriteCoil(std::uint8_t slave, std::int32_t coilAddress, bool on,
                    std::span<std::uint8_t> frame, ExpectedReply& info);
void BuildWriteRegister(std::uint8_t slave, std::int32_t registerAddress, std::int32_t value,
                        std::span<std::uint8_t> frame, ExpectedReply& info);
void BuildWriteRegisters(std::uint8_t slave, std::int32_t start, int quantity,
                         std::span<const std::int32_t> values, std::span<std::uint8_t> frame,
                         ExpectedReply& info);
// Function 0x01 or 0x02 with a two-byte quantity (1..kMaxReadBits), for the command-line
// front end; the console's builders above carry one byte. Any other function or quantity
// writes nothing.
void BuildReadBits(std::uint8_t slave, std::uint8_t function, std::int32_t start, unsigned quantity,
                   std::span<std::uint8_t> frame, ExpectedReply& info);
// Function 0x0F: `quantity` coils (1..kMaxWriteCoils) from `values`, a non-zero value ON;
// the first coil in the lowest bit of the first data byte.
void BuildWriteCoils(std::uint8_t slave, std::int32_t start, int quantity,
                     std::span<const std::int32_t> values, std::span<std::uint8_t> frame,
                     ExpectedReply& info);

// Checks read `reply` only inside its bounds; a position needed outside it gives
// STATUS_CRC_ERROR. A standard exception reply (slave, info.exceptionCode, code, CRC over those
// three) is STATUS_EXCEPTION even where the normal reply's CRC would sit elsewhere.
// `result` is the DecodeResult (kDecodeResultSize bytes); data that would not fit it is not
// written and gives STATUS_CRC_ERROR; an empty `result` is left alone.
void CheckBitResponse(std::span<const std::uint8_t> reply, std::span<std::uint8_t> result,
                      const ExpectedReply& info, std::uint8_t bitIndex);
void CheckRegisterResponse(std::span<const std::uint8_t> reply, std::span<std::uint8_t> result,
                           const ExpectedReply& info);
// Replies to function 0x04: laid out as those of 0x03, decoded the same way.
void CheckInputRegisterResponse(std::span<const std::uint8_t> reply, std::span<std::uint8_t> result,
                                const ExpectedReply& info);
void CheckWriteResponse(std::span<const std::uint8_t> reply, const ExpectedReply& info,
                        std::span<std::uint8_t> result);
// The reply is all there: the expected length with its CRC, or a standard 5-byte exception
// reply (slave, info.exceptionCode, code, CRC). A transport may stop waiting once it is.
bool IsReplyComplete(std::span<const std::uint8_t> reply, const ExpectedReply& info);

// The length of the frame at the start of `frame` as its own function code and byte count
// give it: 5 for an exception (0x80 set), 5 + the byte count for a read (01..04), 8 for a
// write's echo (05, 06, 0F, 10), and for 0x16, 0x17 and 0x2B what MoreFrameLength gives
// (protocol/more_functions.h); 0 for another function or before the bytes that tell.
std::size_t OwnFrameLength(std::span<const std::uint8_t> frame);
// The length of a whole frame with a good CRC at the start of `bytes`: the normal reply's
// length that `info` gives, else the frame's own (OwnFrameLength), a reply to some other
// request or from another station; 0 when neither is there.
std::size_t WholeFrameLength(std::span<const std::uint8_t> bytes, const ExpectedReply& info);

// After a check found a reply correct or an exception: does it answer `request` (the frame
// sent)? The same station (any, for a request to station 0); an exception carries the request's
// function with 0x80 set; a reply the same function, the byte count that the request's
// quantity needs (2 per register, 1 per 8 bits, rounded up), and for a write the echoed
// address and value or quantity. Reads nothing outside the two spans.
bool ReplyMatchesRequest(std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> reply);

// Routers of the dispatcher.
void BuildReadRequest(std::uint8_t slave, std::uint8_t type, std::int32_t address,
                      std::uint8_t count, std::span<std::uint8_t> request, ExpectedReply& info);
void CheckReadResponse(std::uint8_t type, std::uint8_t bitIndex,
                       std::span<const std::uint8_t> reply, const ExpectedReply& info,
                       std::span<std::uint8_t> result);
void BuildWriteRequest(std::uint8_t slave, std::uint8_t type, std::int32_t address,
                       std::int32_t value, std::span<std::uint8_t> request, ExpectedReply& info);

// Modes MODE_*, types READ_* or WRITE_*; other modes and types do nothing at all.
void ModbusRtuProcess(std::uint8_t mode, std::uint8_t slave, std::uint8_t type,
                      std::int32_t address, std::uint8_t count, std::int32_t value,
                      std::span<std::uint8_t> request, std::span<const std::uint8_t> reply,
                      ExchangeInfo& info, std::span<std::uint8_t> result);
