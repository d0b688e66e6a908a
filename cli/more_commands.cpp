/*
 * Turns the words of mask-write, read-write, diagnose and raw into a Request, or into a usage
 * error at the first word that does not fit; nothing is sent from here. The words are read by
 * position without a look at how many there are, so the caller must have checked their number
 * first. What the makers put into a Request, such as the order of its values, is read back by the
 * text that tells what a broadcast would write.
 */
#include "cli/more_commands.h"

#include "cli/messages.h"
#include "hex/hex_text.h"
#include "protocol/more_functions.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace cli {

namespace {

// A frame's fewest bytes: station and function.
constexpr std::size_t kShortestRaw = 2;
// Query data of diagnose when --data gives none.
const Bytes kDefaultQueryData = {0x12, 0x34};

// The cast keeps only the low eight bits, so a station out of range has to be refused before this.
std::uint8_t Slave(const Invocation& inv) {
    return static_cast<std::uint8_t>(inv.slave);
}

// Bytes written as pairs of hex digits ("0103", "01"), or one digit for one byte ("1").
bool AppendHexBytes(const std::string& word, Bytes& bytes) {
    // An odd count of digits leaves a pair open: "123" is refused, while "1" alone is the byte 01.
    if (word.empty() || (word.size() > 1 && word.size() % 2 != 0))
        return false;
    // All digits are checked before a byte is stored, so a refused word adds nothing to `bytes`.
    // The cast matters because isxdigit is undefined for a negative char.
    for (const char c : word)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    if (word.size() == 1) {
        bytes.push_back(HexDigitValue(word[0]));
        return true;
    }
    // "0103" gives 0 * 16 + 1 = 01, then 0 * 16 + 3 = 03.
    for (std::size_t at = 0; at < word.size(); at += 2)
        bytes.push_back(static_cast<std::uint8_t>(HexDigitValue(word[at]) * 16 +
                                                  HexDigitValue(word[at + 1])));
    return true;
}

std::string Hex4(unsigned value) {
    char text[8];
    // Masked to 16 bits, so the text has four digits and fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

// The mask at argument `at`; when it does not parse, `error` holds the refusal and the result is
// empty. Callers must test for presence and not for zero, as 0000 is a good mask.
std::optional<std::int32_t> Mask(const Invocation& inv, std::size_t at, const char* name,
                                 BuildResult& error) {
    const auto value = ParseHexWord(inv.arguments[at]);
    if (!value)
        error = BadArgument("mask-write", name, inv.arguments[at], "a mask (hexadecimal 0..FFFF)");
    return value ? std::optional<std::int32_t>(static_cast<std::int32_t>(*value)) : std::nullopt;
}

} // namespace

BuildResult MakeMaskWrite(const Invocation& inv) {
    BuildResult result;
    std::int32_t address = 0;
    if (!Address(inv, 0, address, result))
        return result;
    const auto andMask = Mask(inv, 1, "AND", result);
    if (!andMask)
        return result;
    const auto orMask = Mask(inv, 2, "OR", result);
    if (!orMask)
        return result;
    // AND goes first and OR second; WhatMoreWrites names them by that position.
    return Request{inv.command, protocol::Function::MaskWriteRegister, Slave(inv), address, 1,
                   {*andMask, *orMask}, exchange::Display::Values};
}

BuildResult MakeReadWrite(const Invocation& inv) {
    BuildResult result;
    std::int32_t readAddress = 0;
    std::int32_t writeAddress = 0;
    if (!Address(inv, 0, readAddress, result))
        return result;
    const auto count = ParseDecimal(inv.arguments[1], 1, kMaxReadWriteReads);
    if (!count)
        return BadArgument("read-write", "COUNT", inv.arguments[1], "a count (decimal 1..125)");
    if (!Address(inv, 2, writeAddress, result))
        return result;
    std::vector<std::int32_t> values;
    std::stringstream list(inv.arguments[3]);
    std::string item;
    // One bad item refuses the whole command, and the message quotes that item alone, not the
    // list.
    while (std::getline(list, item, ',')) {
        const auto value = ParseHexWord(item);
        if (!value)
            return BadArgument("read-write", "value", item,
                               "a register value (hexadecimal 0..FFFF)");
        values.push_back(static_cast<std::int32_t>(*value));
    }
    // getline yields no empty item after a last comma, so "0001,0002," would pass as two values
    // without the look at the last character. The test for no values stands first because back()
    // on an empty argument is undefined.
    if (values.empty() || values.size() > static_cast<std::size_t>(kMaxReadWriteWrites) ||
        inv.arguments[3].back() == ',')
        return BadArgument("read-write", "V1,V2,...", inv.arguments[3], "a list of 1..121 values");
    Request r{inv.command, protocol::Function::ReadWriteMultipleRegisters, Slave(inv), readAddress,
              static_cast<unsigned>(*count), std::move(values), exchange::Display::Values};
    r.writeAddress = writeAddress;
    return r;
}

BuildResult MakeDiagnose(const Invocation& inv) {
    Bytes data = kDefaultQueryData;
    if (inv.functions.data) {
        // Without this the given bytes would follow the default 12 34 instead of replacing them.
        data.clear();
        std::stringstream words(*inv.functions.data);
        std::string word;
        bool good = true;
        // Words simply run together: "12 34" and "1234" both give the bytes 12 34, and "1 2" gives
        // 01 02. Blank text gives no bytes and is refused below, not replaced by the default.
        while (words >> word && good)
            good = AppendHexBytes(word, data);
        if (!good || data.empty() || data.size() > kMaxDiagnosticData)
            return BadArgument("diagnose", "--data", *inv.functions.data,
                               "1..250 bytes in hexadecimal (\"12 34\" or 1234)");
    }
    // The sub-function travels in the field where other requests hold their address; the query
    // bytes go in `data`, with `values` left empty.
    Request r{inv.command, protocol::Function::Diagnostics, Slave(inv), kReturnQueryData, 0, {},
              exchange::Display::Values};
    r.data = std::move(data);
    return r;
}

BuildResult MakeRaw(const Invocation& inv) {
    if (inv.line.stations.size() > 0)
        return UsageError{"raw: the frame's first byte is its station; -a is not for it"};
    Bytes frame;
    for (const std::string& word : inv.arguments)
        if (!AppendHexBytes(word, frame))
            return BadArgument("raw", "HEX", word, "bytes in hexadecimal (01 or 0103, as pairs)");
    // Without --as-is two bytes are still to be added, so the words may fill only the length less
    // the CRC.
    const std::size_t most = inv.functions.asIs ? kMaxRequestLength : kMaxRequestLength - 2;
    if (frame.size() < kShortestRaw || frame.size() > most)
        return UsageError{"raw: " + std::to_string(frame.size()) + " bytes; a frame takes " +
                          std::to_string(kShortestRaw) + ".." + std::to_string(most) +
                          (inv.functions.asIs ? " with its CRC" : " before its CRC")};
    if (!inv.functions.asIs) {
        const std::uint16_t crc = ModbusCrc16(frame.data(), static_cast<std::uint8_t>(frame.size()));
        // The CRC goes low byte first, as Modbus RTU sends it: 01 03 00 00 00 02 has the CRC
        // 0x0BC4 and ends in C4 0B.
        frame.push_back(static_cast<std::uint8_t>(crc & 0xFFU));
        frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    // Station and function are taken from the frame's own first two bytes, which the length check
    // above guarantees. They must be read before the frame is moved into `data`.
    Request r{inv.command, static_cast<protocol::Function>(frame[1]), frame[0], 0, 0, {},
              exchange::Display::Raw};
    r.data = std::move(frame);
    return r;
}

// The object to start from takes the request's address field and the read code its count field, so
// neither means a register here.
Request DeviceIdRead(const Invocation& inv, std::uint8_t code, std::uint8_t object) {
    return {inv.command, protocol::Function::EncapsulatedInterface, Slave(inv), object, code, {},
            exchange::Display::Values};
}

std::string WhatMoreWrites(const Request& r) {
    // Raw is tested first because its function byte may be any code: a raw frame with function
    // 0x17 would otherwise be worded as a read-write, though its `values` are empty.
    if (r.display == exchange::Display::Raw)
        return "takes the frame " + Echo(FormatHexBytes(r.data));
    if (r.function == protocol::Function::MaskWriteRegister && r.values.size() == 2)
        return "masks register " + Hex4(static_cast<unsigned>(r.address)) + " with AND " +
               Hex4(static_cast<unsigned>(r.values[0])) + " OR " +
               Hex4(static_cast<unsigned>(r.values[1]));
    if (r.function == protocol::Function::ReadWriteMultipleRegisters) {
        std::string list;
        for (const std::int32_t v : r.values)
            list += (list.empty() ? "" : ",") + Hex4(static_cast<unsigned>(v));
        // The end is the last register written, not the one after it: three values from 0010 give
        // 0010..0012. MakeReadWrite refuses an empty list, which would put the end before the
        // start.
        return "writes " + list + " to registers " +
               Hex4(static_cast<unsigned>(r.writeAddress)) + ".." +
               Hex4(static_cast<unsigned>(r.writeAddress) +
                    static_cast<unsigned>(r.values.size()) - 1);
    }
    return "";
}

// Tells of the first misplaced option only, in the order tested here.
std::optional<std::string> FunctionOptionsRefusal(const Invocation& inv) {
    const FunctionOptions& o = inv.functions;
    if (o.level && inv.command != "identify")
        return std::string("--level: for identify alone");
    if (o.data && inv.command != "diagnose")
        return std::string("--data: for diagnose alone");
    if (o.asIs && inv.command != "raw")
        return std::string("--as-is: for raw alone");
    if (inv.line.csv && inv.command == "raw")
        return std::string("--csv: a raw frame's reply has no columns; give --json or none");
    return std::nullopt;
}

} // namespace cli
