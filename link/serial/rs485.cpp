/*
 * Turns RS-485 option text into a mode, and a mode or the state of an open line back into text for
 * messages and the journal. A value from the environment goes through ParseRs485Mode, and what
 * that rejects becomes the message of Rs485Refusal. The functions keep no state between calls:
 * Rs485Note only words what an Rs485State already holds.
 */
#include "link/serial/rs485.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kLongestShownValue = 32;

// Off would get the RTS-on text too, so Rs485Note asks only under Driver and Program, where a
// direction is in force.
std::string Levels(Rs485Mode mode) {
    return mode == Rs485Mode::RtsAfterSend ? "RTS off while sending, on between sends"
                                           : "RTS on while sending, off between sends";
}

} // namespace

std::optional<Rs485Mode> ParseRs485Mode(std::string_view text) {
    // The match is exact: "RTS-ON-SEND" and "off" both give nullopt.
    if (text.empty() || text == "rts-on-send")
        return Rs485Mode::RtsOnSend;
    if (text == "rts-after-send")
        return Rs485Mode::RtsAfterSend;
    return std::nullopt;
}

std::string Rs485ModeName(Rs485Mode mode) {
    switch (mode) {
    case Rs485Mode::RtsOnSend:
        return "rts-on-send";
    case Rs485Mode::RtsAfterSend:
        return "rts-after-send";
    case Rs485Mode::Off:
        break;
    }
    return {};
}

std::string Rs485Refusal(std::string_view source, std::string_view value) {
    std::string shown;
    // The cut counts bytes of the value, not of the text shown: 32 control bytes still come out as
    // 128 characters.
    for (const char c : value.substr(0, kLongestShownValue)) {
        // A control character would break the message's line: shown as its code.
        const auto byte = static_cast<unsigned char>(c);
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", byte);
        // As unsigned, a UTF-8 byte such as 0xC3 is 195 and passes unchanged; a signed char would
        // be negative and land below 0x20. A newline, 10, comes out as \x0A.
        shown += byte < 0x20 || byte == 0x7F ? std::string(code) : std::string(1, c);
    }
    if (value.size() > kLongestShownValue)
        shown += "...";
    return std::string(source) + ": \"" + shown + "\" is not rts-on-send or rts-after-send";
}

std::variant<Rs485Mode, std::string> Rs485FromEnvironment() {
    const char* value = std::getenv("RAVELIN_RS485");
    // Tested before the parse, which would take an empty value as rts-on-send.
    if (value == nullptr || *value == '\0')
        return Rs485Mode::Off;
    // Set, the value is said: the bare option's empty value has no place here.
    if (const auto mode = ParseRs485Mode(value); mode)
        return *mode;
    return Rs485Refusal("RAVELIN_RS485", value);
}

std::string Rs485Note(const std::string& where, const Rs485State& state) {
    const std::string refused = "the driver has no RS-485 mode (" + state.driverRefusal + ")";
    switch (state.control) {
    case Rs485Control::Driver:
        return where + ": RS-485 direction by the driver's RS-485 mode: " + Levels(state.mode) +
               " (" + std::to_string(kRs485DelayBeforeSendMs) + " ms before, " +
               std::to_string(kRs485DelayAfterSendMs) + " ms after a send)";
    case Rs485Control::Program:
        return where + ": " + refused + "; RTS is switched around each send instead: " +
               Levels(state.mode) + ", turned once the bytes are out";
    case Rs485Control::Unavailable:
        return where + ": " + refused + ", and RTS cannot be switched either (" +
               state.rtsRefusal + "): nothing switches the RS-485 direction on this port";
    case Rs485Control::NotApplicable:
        return where + ": --rs485 does not apply: the RS-485 direction is the device server's own";
    case Rs485Control::None:
        break;
    }
    return {};
}

std::string Rs485ControlName(Rs485Control control) {
    switch (control) {
    case Rs485Control::Driver:
        return "driver";
    case Rs485Control::Program:
        return "program";
    // Asked for but switched by nothing, unlike None, which was not asked for and gives the empty
    // string.
    case Rs485Control::Unavailable:
        return "none";
    case Rs485Control::NotApplicable:
        return "server";
    case Rs485Control::None:
        break;
    }
    return {};
}
