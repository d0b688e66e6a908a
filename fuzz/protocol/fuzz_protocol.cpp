// Arbitrary replies, ExpectedReply, bit index, type and store size through the check modes of
// ModbusRtuProcess, plus the build modes, the coil write and the two-byte bit read into
// requests of arbitrary size, arbitrary bytes through RTU and MBAP framing and the check of a
// framed reply, and the requests of functions 08, 16, 17 and 2B and their replies' checks,
// lengths and objects the same way. The reply store and
// the buffers are heap blocks of exactly their size, so any access past them is reported.
#include "protocol/mbap.h"
#include "protocol/modbus_rtu.h"
#include "protocol/more_functions.h"
#include "protocol/rtu_frame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Runs one test routine per input. The low four bits of the first byte choose it, and a single
// Input passed by reference then supplies the parameters, so each routine reads on from where the
// choice left off. The routines draw sizes and arguments, fill exactly sized blocks, call the
// protocol code and hand its results to Require, which aborts on the first broken rule. Build
// routines accept a request length of 0 as no request built and check the frame otherwise; check
// routines lay the remaining input into a reply store.
constexpr std::size_t kMaxStore = 1024;
// Pattern laid down before a call; a byte that still holds it afterwards is taken as not written.
constexpr std::uint8_t kFill = 0xA5;

// Reads fuzz input front to back; zero once it runs out.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    // Returning zero at the end lets a routine draw all its parameters from a short input without
    // testing the length first.
    std::uint8_t Byte() {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
    // Big-endian, bytes taken in order.
    std::uint32_t Word(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // The shift binds tighter than the or: bytes 12 34 give 0x1234, and if only 12 is left
            // the result is 0x1200.
            value = value << 8 | Byte();
        }
        return value;
    }
};

// Calls abort instead of using assert, so the checks also hold in builds that define NDEBUG.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void FuzzCheck(Input& in) {
    const std::uint8_t mode = (in.Byte() & 1) != 0 ? MODE_CHECK_READ : MODE_CHECK_WRITE;
    const std::uint8_t type = in.Byte();
    const std::uint8_t bitIndex = in.Byte();
    // Braces evaluate their initialisers left to right, so the three fields take consecutive input
    // bytes in a fixed order.
    ExpectedReply info{in.Byte(), in.Byte(), in.Byte()};
    const std::uint8_t resultPick = in.Byte();
    // A pick of 0 gives the regular result size; 1 to 255 give 0 to 254 bytes, so an empty result
    // buffer is tried too.
    const std::size_t resultSize = resultPick == 0 ? kDecodeResultSize : resultPick - 1U;
    const std::size_t storeSize = in.Word(2) % (kMaxStore + 1);

    const auto store = std::make_unique<std::uint8_t[]>(storeSize);
    std::memset(store.get(), 0xCC, storeSize);
    // Copies without advancing the input. If less input is left than the store holds, the tail
    // keeps 0xCC.
    std::memcpy(store.get(), in.data, in.size < storeSize ? in.size : storeSize);
    const auto result = std::make_unique<std::uint8_t[]>(resultSize);
    std::memset(result.get(), kFill, resultSize);
    std::uint8_t request[8];
    std::memset(request, kFill, sizeof request);
    const ExpectedReply before = info;

    ModbusRtuProcess(mode, 1, type, 0, bitIndex, 0, request, std::span(store.get(), storeSize),
                     info, std::span(result.get(), resultSize));

    // The check modes must leave the expectation as it was; the tests below go on using it.
    Require(info == before);
    // The completion test reads only inside the store, whatever it holds.
    const std::span<const std::uint8_t> reply(store.get(), storeSize);
    if (IsReplyComplete(reply, info))
        Require(reply.size() >= 5);
    // So do the whole-frame tests; a whole frame lies inside the store, and a complete reply
    // is one.
    const std::size_t whole = WholeFrameLength(reply, info);
    Require(whole == 0 || (whole >= 5 && whole <= reply.size()));
    // Reading reply[1] is covered by the completion test, which was just required to imply at
    // least 5 bytes. An exception reply is left out because its length is not the expected one.
    if (IsReplyComplete(reply, info) && reply[1] != info.exceptionCode)
        Require(whole == info.expectedLength);
    Require(OwnFrameLength(reply) <= 256);
    // A check mode is handed a request buffer but must not write to it.
    for (const std::uint8_t b : request) {
        Require(b == kFill);
    }
    // An untouched first byte is accepted as no verdict given; a changed one must be one of the
    // three statuses. The size test comes first because the buffer may be empty.
    if (resultSize > 0 && result[0] != kFill) {
        const std::uint8_t s = result[0];
        Require(s == STATUS_CORRECT || s == STATUS_EXCEPTION || s == STATUS_CRC_ERROR);
    }
}

void FuzzBuild(Input& in) {
    const std::uint8_t mode = (in.Byte() & 1) != 0 ? MODE_BUILD_READ : MODE_BUILD_WRITE;
    const std::uint8_t type = in.Byte();
    const std::uint8_t slave = in.Byte();
    const std::uint8_t count = in.Byte();
    // All 32 bits are used, so negative and far too large addresses reach the builder as well.
    const auto address = static_cast<std::int32_t>(in.Word(4));
    // 0 to 11 bytes, on both sides of the 8 a request needs.
    const std::size_t requestSize = in.Byte() % 12;
    const auto request = std::make_unique<std::uint8_t[]>(requestSize);
    ExpectedReply info;
    ModbusRtuProcess(mode, slave, type, address, count, address,
                     std::span(request.get(), requestSize), {}, info, {});
    if (info.requestLength != 0) {
        Require(info.requestLength == 8 && requestSize >= 8);
        // A CRC run over a frame including its own CRC, low byte first, leaves zero, so one call
        // checks both trailing bytes.
        Require(ModbusCrc16(request.get(), 8) == 0);
    }
}

void FuzzMultipleWrite(Input& in) {
    // The signed cast gives -128 to 127, so negative quantities are tried; the number of values is
    // drawn separately and may not match.
    const int quantity = static_cast<std::int8_t>(in.Byte());
    const std::size_t valueCount = in.Byte() % 130;
    const std::size_t frameSize = in.Word(2) % 300;
    const auto values = std::make_unique<std::int32_t[]>(valueCount);
    for (std::size_t k = 0; k < valueCount; ++k) {
        values[k] = static_cast<std::int32_t>(in.Word(4));
    }
    const auto frame = std::make_unique<std::uint8_t[]>(frameSize);
    ExpectedReply info;
    BuildWriteRegisters(1, 0, quantity, std::span(values.get(), valueCount),
                        std::span(frame.get(), frameSize), info);
    if (info.requestLength != 0) {
        // Nine bytes surround the registers: address, function, start (2), quantity (2), byte
        // count and CRC (2). Ten registers give 2 * 10 + 9 = 29.
        Require(info.requestLength == 2 * quantity + 9 && info.requestLength <= frameSize);
        Require(ModbusCrc16(frame.get(), info.requestLength) == 0);
    }
}

void FuzzCoilWrite(Input& in) {
    const auto quantity = static_cast<int>(static_cast<std::int16_t>(in.Word(2)));
    const std::size_t valueCount = in.Word(2) % 2000;
    const std::size_t frameSize = in.Word(2) % 300;
    const auto values = std::make_unique<std::int32_t[]>(valueCount);
    for (std::size_t k = 0; k < valueCount; ++k) {
        values[k] = static_cast<std::int32_t>(in.Byte() & 1U);
    }
    const auto frame = std::make_unique<std::uint8_t[]>(frameSize);
    ExpectedReply info;
    BuildWriteCoils(1, 0, quantity, std::span(values.get(), valueCount),
                    std::span(frame.get(), frameSize), info);
    if (info.requestLength != 0) {
        // Coils are packed eight to a byte, rounded up: 10 coils take (10 + 7) / 8 = 2 bytes, so
        // the frame is 11 long.
        Require(info.requestLength == (quantity + 7) / 8 + 9 && info.requestLength <= frameSize);
        Require(ModbusCrc16(frame.get(), info.requestLength) == 0);
    }
}

void FuzzBitRead(Input& in) {
    const std::uint8_t function = in.Byte();
    const unsigned quantity = in.Word(2);
    const std::size_t frameSize = in.Byte() % 12;
    const auto frame = std::make_unique<std::uint8_t[]>(frameSize);
    ExpectedReply info;
    BuildReadBits(1, function, 0, quantity, std::span(frame.get(), frameSize), info);
    if (info.requestLength != 0) {
        Require(info.requestLength == 8 && frameSize >= 8 && quantity >= 1 && quantity <= 2000);
        // The reply carries address, function, byte count and CRC around the packed bits: 10 bits
        // expect 2 + 5 = 7 bytes, 2000 expect 255.
        Require(info.expectedLength == (quantity + 7) / 8 + 5);
        Require(ModbusCrc16(frame.get(), 8) == 0);
    }
}

// Whatever framing takes apart, it puts back together byte for byte; a framed reply is never
// a CRC error.
void FuzzFraming(Input& in) {
    const std::size_t size = in.Byte();
    const auto bytes = std::make_unique<std::uint8_t[]>(size);
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = in.Byte();
    const std::span<const std::uint8_t> given(bytes.get(), size);
    if (const auto message = protocol::UnwrapRtu(given)) {
        std::array<std::uint8_t, protocol::kMaxRtuFrameSize> frame{};
        Require(protocol::WrapRtu(*message, frame) == size);
        Require(std::memcmp(frame.data(), bytes.get(), size) == 0);
    }
    if (const auto message = UnwrapMbap(given)) {
        std::array<std::uint8_t, kMaxMbapAduSize> adu{};
        // The transaction number is read back from the original header, since the bytes can only
        // compare equal if it is the same.
        Require(WrapMbap(*message, ReadMbapHeader(given).transaction, adu) == size);
        Require(std::memcmp(adu.data(), bytes.get(), size) == 0);
    }
    const auto request = protocol::Pdu::From(given.first(std::min<std::size_t>(size, 6)));
    // The first byte serves as the reply's unit address below, so the PDU starts at the second;
    // size > 1 also makes given[0] readable there.
    const auto reply = size > 1 ? protocol::Pdu::From(given.subspan(1)) : std::nullopt;
    if (request && reply) {
        const protocol::Status s = protocol::CheckFramedReply({1, *request}, {given[0], *reply});
        Require(s == protocol::Status::Correct || s == protocol::Status::Exception ||
                s == protocol::Status::Mismatch);
    }
}

// A request of 08, 16, 17 or 2B into a frame of arbitrary size, then an arbitrary reply in a
// store of arbitrary size through its check, match, length and objects.
void FuzzMoreFunctions(Input& in) {
    using protocol::Function;
    constexpr Function kFunctions[] = {Function::Diagnostics, Function::MaskWriteRegister,
                                       Function::ReadWriteMultipleRegisters,
                                       Function::EncapsulatedInterface};
    const Function function = kFunctions[in.Byte() % 4];
    const std::size_t frameSize = in.Byte() + 1U;
    const std::size_t count = in.Byte();
    std::int32_t values[128];
    std::uint8_t data[256];
    // Only the first count entries are set, at most 128 values, and the spans passed below stop at
    // the same limits. A count of 200 fills 128 values and 200 data bytes.
    for (std::size_t k = 0; k < count && k < 128; ++k)
        values[k] = static_cast<std::int32_t>(in.Word(2));
    for (std::size_t k = 0; k < count; ++k)
        data[k] = in.Byte();
    const auto frame = std::make_unique<std::uint8_t[]>(frameSize);
    const std::span<std::uint8_t> out(frame.get(), frameSize);
    ExpectedReply info;
    if (function == Function::Diagnostics)
        BuildDiagnostic(1, 0, std::span(data, count), out, info);
    else if (function == Function::MaskWriteRegister)
        BuildMaskWrite(1, 4, 0xF2, 0x25, out, info);
    else if (function == Function::ReadWriteMultipleRegisters)
        BuildReadWriteRegisters(1, 0, in.Byte(), 0, std::span(values, count < 128 ? count : 128),
                                out, info);
    else
        BuildReadDeviceId(1, in.Byte() & 7, in.Byte(), out, info);
    // Without a request there is nothing to hold a reply against.
    if (info.requestLength == 0)
        return;
    Require(info.requestLength <= frameSize && ModbusCrc16(frame.get(), info.requestLength) == 0);
    const std::size_t storeSize = in.Word(2) % (kMaxStore + 1);
    const auto store = std::make_unique<std::uint8_t[]>(storeSize);
    std::memset(store.get(), 0xCC, storeSize);
    std::memcpy(store.get(), in.data, in.size < storeSize ? in.size : storeSize);
    const std::span<const std::uint8_t> reply(store.get(), storeSize);
    std::uint8_t result[kDecodeResultSize];
    // Unlike in FuzzCheck, the fill value is not accepted afterwards: a status must be written for
    // every store size, even 0.
    result[0] = kFill;
    const protocol::Status status = CheckMoreResponse(function, reply, result, info);
    Require(result[0] == STATUS_CORRECT || result[0] == STATUS_EXCEPTION ||
            result[0] == STATUS_CRC_ERROR);
    // The returned status and the byte in the result must tell the same outcome.
    Require(protocol::Code(status) == result[0]);
    // The answer is ignored; the call is made for its memory accesses, and only with at least 3
    // reply bytes.
    if (storeSize >= 3)
        ReplyMatchesRequest(std::span(frame.get(), info.requestLength), reply);
    Require(DeviceIdFrameLength(reply) <= 256 && MoreFrameLength(reply) <= 256);
    DeviceIdHeader header;
    if (!DeviceIdHeaderOf(reply, header))
        return;
    std::uint8_t id = 0;
    std::span<const std::uint8_t> value;
    unsigned k = 0;
    // Walks the objects until one is refused. Each value must lie inside the store, and the number
    // found must equal the header's count.
    for (; DeviceIdObjectAt(reply, k, id, value); ++k)
        Require(value.data() >= reply.data() &&
                value.data() + value.size() <= reply.data() + storeSize);
    Require(k == header.objects);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    switch (in.Byte() & 0x0F) {
    case 0:
        FuzzBuild(in);
        break;
    case 1:
        FuzzMultipleWrite(in);
        break;
    case 2:
        FuzzCoilWrite(in);
        break;
    case 3:
        FuzzBitRead(in);
        break;
    case 15:
        FuzzFraming(in);
        break;
    case 4:
        FuzzMoreFunctions(in);
        break;
    // Values 5 to 14 land here, so ten of the sixteen choices go to the reply checks.
    default:
        FuzzCheck(in);
        break;
    }
    return 0;
}
