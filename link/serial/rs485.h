// RS-485 direction: a two-wire line has one pair for both ways, so the adapter's transmitter
// must be on while we send and off before the device answers. RTS switches it: the driver's
// RS-485 mode does that where the driver has one, else the line switches RTS itself around
// each send. No Qt and no system calls here: the options, their texts, and what is in force.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Which level RTS has while the bytes go out: on (the usual wiring) or off, with the other
// level between sends, when the device may answer.
enum class Rs485Mode { Off, RtsOnSend, RtsAfterSend };

// The driver's delays around a send. The driver turns the line around once its last stop bit
// is out, and a Modbus device waits 3.5 characters before it answers, so none is needed.
inline constexpr int kRs485DelayBeforeSendMs = 0;
inline constexpr int kRs485DelayAfterSendMs = 0;

// What switches the direction on the open line.
enum class Rs485Control {
    None,          // not asked for
    Driver,        // the driver's RS-485 mode (TIOCSRS485, RTS_CONTROL_TOGGLE)
    Program,       // the driver refuses it; RTS is switched around each send, once drained
    Unavailable,   // neither: the port has no RTS that can be switched (a pseudo-terminal)
    NotApplicable, // a network line: the device server's port is the server's to drive
};

struct Rs485State {
    Rs485Mode mode = Rs485Mode::Off; // as asked
    Rs485Control control = Rs485Control::None;
    std::string driverRefusal; // why the driver's mode is not in force (Program, Unavailable)
    std::string rtsRefusal;    // why RTS cannot be switched either (Unavailable)
};

// "rts-on-send", "rts-after-send"; the option's bare form (an empty value) is rts-on-send.
std::optional<Rs485Mode> ParseRs485Mode(std::string_view text);
// The mode's name as the options spell it; empty for Off.
std::string Rs485ModeName(Rs485Mode mode);

// RAVELIN_RS485 as --rs485=VALUE; Off when it is unset or empty, else the mode or the message
// for a value that is neither: RAVELIN_RS485: "x" is not rts-on-send or rts-after-send.
std::variant<Rs485Mode, std::string> Rs485FromEnvironment();
// The message for a value of --rs485 that is no mode.
std::string Rs485Refusal(std::string_view source, std::string_view value);

// What Open says, after `where` ("COM1 (/dev/ttyUSB0)"); empty when not asked for.
std::string Rs485Note(const std::string& where, const Rs485State& state);
// The journal's word for what switches it: "driver", "program", "none", "server"; empty when
// not asked for.
std::string Rs485ControlName(Rs485Control control);
