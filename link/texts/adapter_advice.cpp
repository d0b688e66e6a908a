/*
 * Writes the notes on USB serial adapters that brltty has taken or whose FTDI latency timer delays
 * replies. Both public functions return an empty string when there is nothing to say, so a caller
 * can append the result without a check. GoneAdapterAdvice relies on what the target already
 * records, while SlowAdapterNote asks the platform for the timer.
 */
#include "link/texts/adapter_advice.h"

#include <filesystem>

namespace serial_text {
namespace {

std::string BrlttyAdvice(const std::string& brltty) {
    return "brltty (" + brltty +
           ") takes USB serial adapters such as CH340 and CP210x for braille displays as soon as "
           "they are plugged in; where no braille display is used, remove it (sudo apt remove "
           "brltty) and plug the adapter in again";
}

// The tty's own name, whatever node or link the device was named by.
std::string TtyName(const PortTarget& target) {
    if (!target.port.name.empty())
        return target.port.name;
    // A link resolves to its device, so one pointing at /dev/ttyUSB0 gives "ttyUSB0". With the
    // error code, a path that no longer exists is reported rather than thrown, and its own last
    // part is used.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(target.devicePath, error);
    return (error ? std::filesystem::path(target.devicePath) : real).filename().string();
}

} // namespace

std::string GoneAdapterAdvice(const PortTarget& target) {
    // Without a brltty entry there is no culprit to name, whatever happened to the adapter.
    if (target.brltty.empty())
        return {};
    if (target.choice == PortChoice::Adapter) // listed, and gone when it was opened
        return "; it was listed as " + target.comName + " a moment before: " +
               BrlttyAdvice(target.brltty);
    if (!target.gone.empty())
        return "; " + target.gone + " was " + target.comName +
               " at the last listing and has gone since: " + BrlttyAdvice(target.brltty);
    return {};
}

std::string SlowAdapterNote(const std::string& where, const PortTarget& target,
                            const platform::PortRoots& roots) {
    const platform::LatencyTimer timer = platform::FtdiLatencyTimer(TtyName(target), roots);
    // 1 ms is the value the note recommends, so a timer already there needs no note.
    if (timer.ms <= 1)
        return {};
    const std::string ms = std::to_string(timer.ms) + " ms";
    return where + ": this FTDI adapter holds back what it receives for up to " + ms +
           " (its latency timer), so each chunk of a reply can come up to " + ms +
           " late; the udev rule in Ravelin's package (60-ravelin.rules) sets it to 1 ms when "
           "the adapter is plugged in, or now: echo 1 | sudo tee " + timer.path;
}

} // namespace serial_text
