// --pcap FILE: every frame the monitor split, in a capture file Wireshark reads as Modbus RTU.
// Each frame is one packet of the link type "Wireshark Upper PDU export" (252), whose tags name
// the dissector ("mbrtu"; "data" for noise and for frames of station 0, which that dissector
// refuses) and, as ports, the direction: a request goes to
// port 502, a reply comes from it. Wireshark decodes every frame as it stands; with
// `-o mbrtu.tcp.port:502` it also tells a single write from its echo, which look alike.
// Time stamps are the frames' starts, in microseconds.
#pragma once

#include "exchange/frame_splitter.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {

inline constexpr std::uint32_t kLinkTypeUpperPdu = 252;
inline constexpr std::uint32_t kModbusPort = 502;

// The packet of one frame: its tags, then its bytes.
std::vector<std::uint8_t> UpperPduPacket(const exchange::SplitFrame& frame);

class PcapFile {
public:
    // Creates `path` (replacing a file there) and writes the file header; nullptr when it
    // cannot, with `error` saying why.
    static std::unique_ptr<PcapFile> Create(const std::string& path, std::string& error);
    ~PcapFile();
    PcapFile(const PcapFile&) = delete;
    PcapFile& operator=(const PcapFile&) = delete;

    // One packet, flushed, so that a reader sees it at once; false when it could not be
    // written (said once by the caller).
    bool write(const exchange::SplitFrame& frame, std::chrono::system_clock::time_point when);

private:
    explicit PcapFile(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};

} // namespace cli
