// One fuzz input decoded into what the console holds when a reply comes in: the request and
// the pending read, the form texts and the reply bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_console {

// Reads the input front to back; zero once it runs out.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte();
    std::uint16_t word(); // big-endian
    // Everything not read yet, at most `max` bytes.
    std::vector<std::uint8_t> rest(std::size_t max);

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Which request the reply answers.
enum class RequestKind : std::uint8_t {
    Raw,         // the function by operation code, the rest from the input
    Read,        // the read engine's call (type 3, 4 or 1)
    ParamRead,   // the PLC-address read: slave 0, 0x4D00, one register
    SingleWrite, // the write engine's single-write call (mode 3)
    MultiWrite,  // BuildWriteRegisters with a quantity and values from the input
};

struct ReplyCase {
    std::int8_t operation = 0; // for Raw: 3 registers, 4 coils, 5 a write, else no function
    bool isRead = false;
    bool readCoil = false, readRegister = false, readBaud = false, readPlcAddr = false; // the
    // first of them set, with isRead, is the pending read
    std::uint8_t readCount = 0; // m_nReadCount, any byte value
    std::uint8_t plcAddr = 0;
    std::string readCountText; // the Read Number field: the count in decimal, or garbage
    std::string coilAddrText, readAddrText;
    std::uint8_t resultFill = 0; // no longer used: the outcome starts afresh

    RequestKind request = RequestKind::Raw;
    std::uint8_t rawInfo[3] = {}; // no longer used: the frame comes from the request
    std::uint8_t requestType = 0;
    std::uint16_t start = 0;
    std::uint8_t writeQuantity = 0;
    std::int32_t writeValue = 0;

    std::vector<std::uint8_t> early; // on the line before ReceiveAndEvaluate reads Input
    std::vector<std::uint8_t> late;  // arrives afterwards and raises receive events
};

inline constexpr std::size_t kMaxReply = 2048; // twice the input buffer

ReplyCase DecodeReplyCase(const std::uint8_t* data, std::size_t size);

} // namespace fuzz_console
