// The requests and replies of functions 0x08/00, 0x16, 0x17 and 0x2B/0x0E, and a frame sent
// as it stands (Display::Raw): their frames, their judging and the objects a device
// identification reply names (exchange/outcome_text.h words them).
#pragma once

#include "exchange/outcome.h"
#include "exchange/request.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace exchange {

// One object of a device identification reply: "vendor name" and its text.
struct DeviceObject {
    std::uint8_t id = 0;
    std::string name; // "vendor name", ..., "object 80" for one the standard does not name
    std::string text; // printable ASCII as it stands, any other byte as \xNN
};

// The standard's name of a device identification object.
std::string DeviceObjectName(std::uint8_t id);
// The objects of a whole 0x2B/0x0E reply, in the order they came; none for any other frame.
std::vector<DeviceObject> DeviceObjects(std::span<const std::uint8_t> reply);

// Whether `function` is one of these (BuildMoreFrame and CheckMoreResponse know it).
bool IsMoreFunction(protocol::Function function);
// The frame of such a request, or of a raw one.
void BuildMoreFrame(const Request& request, Frame& frame);

// The request a raw frame is, when its function is one Ravelin builds and the frame is that
// request byte for byte (its CRC good); none otherwise.
std::optional<Request> KnownRequestOf(std::span<const std::uint8_t> frame);
// A raw frame's reply: judged as its known request's reply, else by what any frame has: a
// station, an exception (function + 0x80, code, CRC) or a CRC over all that came.
Outcome JudgeRaw(const Request& request, std::span<const std::uint8_t> received);
// The same from a line that frames its replies: the known request's reply through
// JudgeFramed, else a station, an exception (function + 0x80, code) or a reply of its function.
Outcome JudgeRawFramed(const Request& request, std::span<const std::uint8_t> received);
// Read Data of a raw frame's correct reply to a function Ravelin does not know: "not decoded:
// function 41 is not one Ravelin knows; its CRC is good" (framed, without the CRC's clause);
// empty for any other.
std::string RawReadDataText(const Request& request, const Outcome& outcome);

} // namespace exchange
