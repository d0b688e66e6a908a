// Functions beyond the console's seven commands: 0x08 sub-function 0x0000 (return query data),
// 0x16 (mask write register), 0x17 (read/write registers) and 0x2B/0x0E (read device
// identification). Builders and checks over caller-owned buffers, as the rest of the core.
#pragma once

#include "protocol/modbus_rtu.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint8_t kReadDeviceId = 0x0E; // the MEI type of 0x2B
// Sub-function 0x0000 of 0x08: the device sends back the data it was sent.
inline constexpr std::uint16_t kReturnQueryData = 0x0000;
// What fits one 0x17 request: 121 registers written; 125 read fit its reply.
inline constexpr int kMaxReadWriteWrites = 121;
inline constexpr unsigned kMaxReadWriteReads = 125;
// Data of a 0x08 request: what fits a frame beside station, function, sub-function and CRC.
inline constexpr std::size_t kMaxDiagnosticData = 250;

// Read device identification codes: a stream of a category's objects, or one object.
inline constexpr std::uint8_t kDeviceIdBasic = 1;
inline constexpr std::uint8_t kDeviceIdRegular = 2;
inline constexpr std::uint8_t kDeviceIdExtended = 3;
inline constexpr std::uint8_t kDeviceIdOne = 4;

// Each a PDU in RTU framing. The reply to each is expected back whole: 0x08/00 as its
// request, 0x16 as its 10-byte echo, 0x17 as a read of `readCount` registers. A frame that
// would not fit, or a count out of range, writes nothing and leaves `info` as it was.
void BuildDiagnostic(std::uint8_t slave, std::uint16_t subFunction,
                     std::span<const std::uint8_t> data, std::span<std::uint8_t> frame,
                     ExpectedReply& info);
void BuildMaskWrite(std::uint8_t slave, std::int32_t address, std::uint16_t andMask,
                    std::uint16_t orMask, std::span<std::uint8_t> frame, ExpectedReply& info);
void BuildReadWriteRegisters(std::uint8_t slave, std::int32_t readStart, unsigned readCount,
                             std::int32_t writeStart, std::span<const std::int32_t> values,
                             std::span<std::uint8_t> frame, ExpectedReply& info);
// Its reply's length is its objects': `info.expectedLength` stays 0 and the frame's own
// length (DeviceIdFrameLength) tells where it ends.
void BuildReadDeviceId(std::uint8_t slave, std::uint8_t readCode, std::uint8_t objectId,
                       std::span<std::uint8_t> frame, ExpectedReply& info);

// The length of the 0x2B/0x0E reply at the start of `frame`, CRC included, as its object
// lengths give it; 0 before the bytes that tell, or when it is no such reply or longer than
// an RTU frame.
std::size_t DeviceIdFrameLength(std::span<const std::uint8_t> frame);
// The same of a reply's PDU as a line that frames it hands it over (no station, no CRC): its
// size, or 0.
std::size_t DeviceIdPduSize(std::span<const std::uint8_t> pdu);

// What a 0x2B/0x0E reply says beside its objects.
struct DeviceIdHeader {
    std::uint8_t readCode = 0;
    std::uint8_t conformity = 0;
    bool moreFollows = false;
    std::uint8_t nextObject = 0;
    std::uint8_t objects = 0;
};
// False when `frame` is no whole reply (DeviceIdFrameLength 0).
bool DeviceIdHeaderOf(std::span<const std::uint8_t> frame, DeviceIdHeader& header);
// Object `index` (0-based) of a whole reply: its id and its value's bytes inside `frame`;
// false past the last.
bool DeviceIdObjectAt(std::span<const std::uint8_t> frame, unsigned index, std::uint8_t& id,
                      std::span<const std::uint8_t>& value);

// Status of a reply to one of these functions (the request's function in `function`), as
// the other checks give it: an exception reply, a CRC error at the length expected (its
// objects' for 0x2B), or correct. `result[0]` takes the status's number too; a reply to 0x17
// is decoded as a register read (CheckRegisterResponse).
protocol::Status CheckMoreResponse(protocol::Function function,
                                   std::span<const std::uint8_t> reply,
                                   std::span<std::uint8_t> result, const ExpectedReply& info);

// Whether a checked reply answers a request of these functions: 0x08 gives back the request
// whole, 0x16 echoes address and masks, 0x17 carries two bytes per register read, 0x2B/0x0E
// names the read code asked. True for any other function.
bool MoreReplyMatches(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply);

// The length of a frame of these functions at the start of `frame` as its own bytes give
// it: 10 for 0x16, 5 + its byte count for 0x17, DeviceIdFrameLength for 0x2B; 0 otherwise
// (a 0x08 echo is as long as its request, which the frame does not say).
std::size_t MoreFrameLength(std::span<const std::uint8_t> frame);
