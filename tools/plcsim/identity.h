// What the simulated controller answers itself beside libmodbus: return query data (0x08/00,
// the request sent back) and read device identification (0x2B/0x0E) with its own identity.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plcsim {

struct Identity {
    std::string vendor = "Ravelin";
    std::string product = "PLCSIM";
    std::string revision = RAVELIN_VERSION;
    int perReply = 0; // --identity-per-reply: objects in one reply; 0 as many as fit
};

// "VENDOR;PRODUCT;REVISION", each 1..64 printable characters; false when it is not.
bool ParseIdentity(const std::string& text, Identity& identity);

// The identification objects of a read code (1 basic, 2 regular, 3 extended): basic the
// three of `identity`, regular adds product and model name, extended two objects of the
// device's own (0x80 station address, 0x81 baud-rate code).
struct IdObject {
    std::uint8_t id;
    std::string value;
};
std::vector<IdObject> IdObjects(const Identity& identity, int level, int address, int baudCode);

// The reply to a 0x08 request: sub-function 0x0000 gives the request back, any other gets
// exception 01.
std::vector<std::uint8_t> DiagnosticReply(std::span<const std::uint8_t> request);
// The reply to a 0x2B request: objects from the one asked, as many as fit one frame (or
// --identity-per-reply), with "more follows" and the next object's id while more remain;
// read code 4 gives the one object asked. MEI types other than 0x0E get exception 01, read
// codes outside 1..4 exception 03, an object read code 4 does not know exception 02.
std::vector<std::uint8_t> DeviceIdReply(std::span<const std::uint8_t> request,
                                        const Identity& identity, int address, int baudCode);

} // namespace plcsim
