/*
 * Writes frames to a capture file in the classic pcap format. Create opens the file and writes its
 * 24-byte header; each write then adds a 16-byte record header and the packet that UpperPduPacket
 * builds from tags and frame bytes. The small helpers append to a vector, so the order of their
 * calls is the layout of the file. PcapFile owns the open file and closes it when destroyed.
 */
#include "cli/monitor_pcap.h"

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

constexpr std::uint16_t kTagEnd = 0;
constexpr std::uint16_t kTagDissector = 12;
constexpr std::uint16_t kTagPortType = 24;
constexpr std::uint16_t kTagSourcePort = 25;
constexpr std::uint16_t kTagDestinationPort = 26;
constexpr std::uint32_t kPortTypeTcp = 2;
constexpr std::uint32_t kMasterPort = 49152; // any port but 502 stands for the master's side
constexpr std::uint32_t kSnapLength = 65535;

// Upper PDU tags are big-endian, the file's own fields little-endian (told by the magic).
void Big16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The high half goes first: port 502 (0x1F6) becomes 00 00 01 F6.
void Big32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Big16(out, static_cast<std::uint16_t>(v >> 16));
    Big16(out, static_cast<std::uint16_t>(v));
}

// The low byte goes first whatever the machine's own order: 252 becomes FC 00 00 00.
void Little32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Tag number, length, then the text without a null or padding: "mbrtu" under tag 12 gives 00 0C 00
// 05 and five letters. The length field has 16 bits, so the text must stay below 65536 bytes.
void Tag(std::vector<std::uint8_t>& out, std::uint16_t tag, const std::string& text) {
    Big16(out, tag);
    Big16(out, static_cast<std::uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void Tag32(std::vector<std::uint8_t>& out, std::uint16_t tag, std::uint32_t value) {
    Big16(out, tag);
    Big16(out, 4);
    Big32(out, value);
}

// A partial write counts as a failure too.
bool Put(std::FILE* file, const std::vector<std::uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

} // namespace

std::vector<std::uint8_t> UpperPduPacket(const exchange::SplitFrame& frame) {
    std::vector<std::uint8_t> packet;
    // Wireshark's Modbus RTU dissector takes no frame of station 0 (it reads a 0 there as no
    // Modbus RTU): a broadcast is kept as data, as noise is.
    const bool data = frame.kind == exchange::FrameKind::Noise || frame.bytes.empty() ||
                      frame.bytes[0] == 0;
    Tag(packet, kTagDissector, data ? "data" : "mbrtu");
    // Only requests and replies have a known direction; other frames get no port tags. A request
    // goes from 49152 to 502, a reply the other way.
    if (frame.kind == exchange::FrameKind::Request || frame.kind == exchange::FrameKind::Reply) {
        const bool request = frame.kind == exchange::FrameKind::Request;
        Tag32(packet, kTagPortType, kPortTypeTcp);
        Tag32(packet, kTagSourcePort, request ? kMasterPort : kModbusPort);
        Tag32(packet, kTagDestinationPort, request ? kModbusPort : kMasterPort);
    }
    // The end tag has length 0. Without it a reader would take the frame's bytes for further tags.
    Big16(packet, kTagEnd);
    Big16(packet, 0);
    packet.insert(packet.end(), frame.bytes.begin(), frame.bytes.end());
    return packet;
}

std::unique_ptr<PcapFile> PcapFile::Create(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "--pcap " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Magic (microsecond time stamps), version 2.4, time zone and accuracy (UTC, none
    // given), the longest packet, the link type.
    std::vector<std::uint8_t> header;
    header.reserve(24);
    Little32(header, 0xA1B2C3D4);
    // Two 16-bit fields written as one: little-endian, the bytes are 02 00 04 00, major version 2
    // and then minor version 4.
    Little32(header, 0x00040002);
    Little32(header, 0);
    Little32(header, 0);
    Little32(header, kSnapLength);
    Little32(header, kLinkTypeUpperPdu);
    // Flushed at once, so that a write error held back by buffering shows here and not at the
    // first frame.
    if (!Put(file, header) || std::fflush(file) != 0) {
        // The message is built before fclose, which may change errno.
        error = "--pcap " + path + ": " + std::strerror(errno);
        std::fclose(file);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PcapFile>(new PcapFile(file));
}

PcapFile::~PcapFile() {
    std::fclose(file_);
}

bool PcapFile::write(const exchange::SplitFrame& frame, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(when.time_since_epoch()).count();
    const std::vector<std::uint8_t> packet = UpperPduPacket(frame);
    std::vector<std::uint8_t> record;
    // Whole seconds and the remaining microseconds go into separate fields: 1,500,000 becomes 1
    // and 500,000.
    Little32(record, static_cast<std::uint32_t>(us / 1000000));
    Little32(record, static_cast<std::uint32_t>(us % 1000000));
    // The captured length and the original length are equal, as no packet is cut.
    Little32(record, static_cast<std::uint32_t>(packet.size()));
    Little32(record, static_cast<std::uint32_t>(packet.size()));
    record.insert(record.end(), packet.begin(), packet.end());
    return Put(file_, record) && std::fflush(file_) == 0;
}

} // namespace cli
