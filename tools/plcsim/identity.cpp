/*
 * Builds complete reply frames, CRC included, for the diagnostics and device identification
 * requests, and parses the identity text they draw on. DeviceIdReply gets an ordered object list
 * from IdObjects, finds the starting point with StreamStart and packs objects until the frame or
 * the configured limit is full. No position is remembered between requests: the reply names the
 * next object, and the master asks again from there.
 */
#include "identity.h"

#include "frame.h"

#include <sstream>

namespace plcsim {

namespace {

constexpr std::size_t kLongestText = 64;
constexpr std::uint8_t kConformity = 0x83; // basic, regular, extended; stream and one by one

bool Printable(const std::string& text) {
    if (text.empty() || text.size() > kLongestText)
        return false;
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they are below
    // 0x20, as positive ones above 0x7E.
    for (const char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

std::vector<std::uint8_t> Exception(std::span<const std::uint8_t> request, std::uint8_t code) {
    // Three bytes of exception and two for the CRC. The high bit marks the function as refused, so
    // 0x2B comes back as 0xAB.
    std::uint8_t reply[5] = {request[0], static_cast<std::uint8_t>(request[1] | 0x80U), code};
    std::size_t length = 3;
    AppendCrc(reply, length);
    return {reply, reply + length};
}

std::vector<std::uint8_t> Framed(std::vector<std::uint8_t> reply) {
    std::size_t length = reply.size();
    // AppendCrc writes through a plain pointer, so the vector must have room for the CRC
    // beforehand.
    reply.resize(length + 2);
    AppendCrc(reply.data(), length);
    return reply;
}

// The objects of the stream from `first`; an id the level does not have starts it over.
std::size_t StreamStart(const std::vector<IdObject>& objects, std::uint8_t first) {
    for (std::size_t k = 0; k < objects.size(); ++k)
        if (objects[k].id == first)
            return k;
    return 0;
}

} // namespace

bool ParseIdentity(const std::string& text, Identity& identity) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ';'))
        parts.push_back(part);
    // getline yields no empty part after a final separator, so "A;B;C;" also splits into three and
    // needs the second test. Empty text gives no parts, and back() is then not reached.
    if (parts.size() != 3 || text.back() == ';')
        return false;
    for (const std::string& p : parts)
        if (!Printable(p))
            return false;
    identity.vendor = parts[0];
    identity.product = parts[1];
    identity.revision = parts[2];
    return true;
}

std::vector<IdObject> IdObjects(const Identity& identity, int level, int address, int baudCode) {
    std::vector<IdObject> objects = {
        {0x00, identity.vendor}, {0x01, identity.product}, {0x02, identity.revision}};
    if (level >= 2) {
        objects.push_back({0x04, "Ravelin plcsim"});
        objects.push_back({0x05, "simulated controller"});
    }
    if (level >= 3) {
        objects.push_back({0x80, "station address " + std::to_string(address)});
        objects.push_back({0x81, "baud-rate code " + std::to_string(baudCode)});
    }
    return objects;
}

std::vector<std::uint8_t> DiagnosticReply(std::span<const std::uint8_t> request) {
    if (request.size() < 6 || Word(request, 2) != 0x0000)
        return Exception(request, 1);
    // The request's own CRC still fits, because the bytes go back unchanged.
    return {request.begin(), request.end()};
}

std::vector<std::uint8_t> DeviceIdReply(std::span<const std::uint8_t> request,
                                        const Identity& identity, int address, int baudCode) {
    if (request.size() != 7 || request[2] != 0x0E)
        return Exception(request, 1);
    const std::uint8_t code = request[3];
    const std::uint8_t first = request[4];
    if (code < 1 || code > 4)
        return Exception(request, 3);
    // Read code 4 searches the extended list, which holds the objects of the lower levels too.
    const std::vector<IdObject> all = IdObjects(identity, code == 4 ? 3 : code, address, baudCode);
    std::size_t from = StreamStart(all, first);
    std::size_t to = all.size();
    if (code == 4) {
        // StreamStart falls back to index 0 for an unknown id, so the id has to be compared again:
        // a stream may start over, a single object may not.
        if (all[from].id != first)
            return Exception(request, 2);
        to = from + 1;
    }
    // The last three bytes are "more follows", next object id and object count; they are filled in
    // once the loop has shown how many objects fit.
    std::vector<std::uint8_t> reply = {request[0], 0x2B, 0x0E, code, kConformity, 0, 0, 0};
    std::size_t k = from;
    for (; k < to; ++k) {
        const std::string& value = all[k].value;
        const bool full = identity.perReply > 0 && k - from >= static_cast<std::size_t>(identity.perReply);
        // The first 2 is the object's id and length, the second the CRC. With three 64-character
        // texts, objects 0x00 to 0x05 bring an extended reply to 244 bytes, so 0x80 no longer fits
        // and becomes the next object id.
        if (full || reply.size() + 2 + value.size() + 2 > kMaxFrame)
            break;
        reply.push_back(all[k].id);
        reply.push_back(static_cast<std::uint8_t>(value.size()));
        reply.insert(reply.end(), value.begin(), value.end());
    }
    if (k < to) { // more follows, from the next object
        reply[5] = 0xFF;
        reply[6] = all[k].id;
    }
    reply[7] = static_cast<std::uint8_t>(k - from);
    return Framed(std::move(reply));
}

} // namespace plcsim
