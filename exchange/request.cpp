/*
 * Builds the frame to send for a Request, together with the info its reply is later checked
 * against. BuildFrame chooses a builder by display and function, and the builder receives both
 * f.bytes and f.info, so the two belong together and should be passed on as one Frame. A function
 * without a case returns the Frame just as it was initialised.
 */
#include "exchange/request.h"

#include "exchange/more_replies.h"

namespace exchange {

namespace {

std::int32_t FirstValue(const Request& r) {
    // A single write without a value counts as 0, which for a coil means OFF.
    return r.values.empty() ? 0 : r.values.front();
}

} // namespace

// Function 0x17 both reads and writes. It counts as a write here, although its reply carries
// register values.
bool IsWrite(protocol::Function function) {
    return protocol::IsWrite(function) || function == protocol::Function::MaskWriteRegister ||
           function == protocol::Function::ReadWriteMultipleRegisters;
}

Frame BuildFrame(const Request& r) {
    using protocol::Function;
    Frame f;
    // Keeps the low eight bits only: 300 would become 44, so bit reads above 0xFF pass r.count
    // itself instead.
    const auto count = static_cast<std::uint8_t>(r.count);
    // Settled before the switch, so the function field of a raw request selects no case.
    if (r.display == Display::Raw) {
        BuildMoreFrame(r, f);
        return f;
    }
    switch (r.function) {
    case Function::ReadCoils:
    case Function::ReadDiscreteInputs:
        // Past the console's one-byte quantity, the two-byte builder.
        if (r.count > 0xFF)
            BuildReadBits(r.station, protocol::Code(r.function), r.address, r.count, f.bytes,
                          f.info);
        else if (r.function == Function::ReadCoils)
            BuildReadCoils(r.station, r.address, count, f.bytes, f.info);
        else
            BuildReadInputs(r.station, r.address, count, f.bytes, f.info);
        break;
    case Function::ReadHoldingRegisters:
        BuildReadRegisters(r.station, r.address, count, f.bytes, f.info);
        break;
    case Function::ReadInputRegisters:
        BuildReadInputRegisters(r.station, r.address, count, f.bytes, f.info);
        break;
    // For example, 0x10000 switches the coil on although its low 16 bits are zero.
    case Function::WriteSingleCoil:
        // Any non-zero value means ON, so the whole value is tested, not its low 16 bits.
        BuildWriteCoil(r.station, r.address, FirstValue(r) != 0, f.bytes, f.info);
        break;
    case Function::WriteSingleRegister:
        BuildWriteRegister(r.station, r.address, FirstValue(r), f.bytes, f.info);
        break;
    case Function::WriteMultipleCoils:
        BuildWriteCoils(r.station, r.address, static_cast<int>(r.count), r.values, f.bytes, f.info);
        break;
    case Function::WriteMultipleRegisters:
        BuildWriteRegisters(r.station, r.address, static_cast<int>(r.count), r.values, f.bytes,
                            f.info);
        break;
    case Function::Diagnostics:
    case Function::MaskWriteRegister:
    case Function::ReadWriteMultipleRegisters:
    case Function::EncapsulatedInterface:
        BuildMoreFrame(r, f);
        break;
    }
    return f;
}

} // namespace exchange
