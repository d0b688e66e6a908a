/*
 * Lays a saved setup under the command line. Take hands each entry to the helper for its key,
 * which stores the value or returns the reason against it, an empty string meaning success.
 * ConsoleProfileFrom stops at the first reason and puts the file and line before it. TakeProfile
 * changes the caller's line and fields only once the whole profile has been accepted, and must run
 * before the RS-485 and echo settings are resolved.
 */
#include "app/profile_start.h"

#include "link/line_settings.h"
#include "link/ports/port_names.h"
#include "profiles/profile_store.h"

#include <optional>

namespace {

std::string Quoted(const std::string& value) {
    return "\"" + EchoArgument(value) + "\"";
}

std::string Port(const std::string& value, StartFields& fields) {
    // 0 stands for a value that is no COM name. The field is rebuilt from the number, not copied
    // from the file's text.
    const int number = ComNumber(value);
    if (number == 0)
        return "port " + Quoted(value) +
               ": the console's port list takes COM names (COM1..COM255); RAVELIN_COMn=DEVICE "
               "makes COMn a device";
    fields.port = "COM" + std::to_string(number);
    return {};
}

std::string Settings(const std::string& value, StartFields& fields) {
    const LineSettingsResult parsed = ParseLineSettings(value);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return "settings " + Quoted(value) + ": " + *error;
    const LineSettings& settings = std::get<LineSettings>(parsed);
    // The position found here becomes the parity field, so the order must match the console's
    // list: N gives 0, O gives 1, E gives 2.
    constexpr std::string_view kListed = "NOE"; // NONE, ODD, EVENT in the parity list
    const std::size_t parity = kListed.find(settings.parity);
    if (parity == std::string_view::npos)
        return "settings " + Quoted(value) + ": the console's parity list holds N, O and E";
    fields.baud = std::to_string(settings.baud);
    fields.parity = static_cast<int>(parity);
    fields.dataBits = std::to_string(settings.dataBits);
    fields.stopBits = std::to_string(settings.stopBits);
    return {};
}

std::string Station(const std::string& value, StartFields& fields) {
    // -1 sticks once set: "247" runs 2, 24, 247, but "12a" ends at -1. Three digits at most, then
    // the 247 limit, make the later cast to eight bits lossless. Station 0 is accepted.
    int station = value.empty() || value.size() > 3 ? -1 : 0;
    for (const char c : value)
        station = c >= '0' && c <= '9' && station >= 0 ? station * 10 + (c - '0') : -1;
    if (station < 0 || station > 247)
        return "station " + Quoted(value) + ": expected one station address (decimal 0..247)";
    fields.plcAddr = static_cast<std::uint8_t>(station);
    return {};
}

std::string Wait(const std::string& value, ConsoleProfile& taken) {
    int ms = value.empty() || value.size() > 5 ? -1 : 0;
    for (const char c : value)
        ms = c >= '0' && c <= '9' && ms >= 0 ? ms * 10 + (c - '0') : -1;
    // The -1 of a malformed value lies below the minimum, so one test refuses bad digits, 0 and
    // times that are too long.
    if (ms < kMinWaitMs || ms > kMaxWaitMs)
        return "wait " + Quoted(value) + ": expected a wait in milliseconds (" +
               std::to_string(kMinWaitMs) + ".." + std::to_string(kMaxWaitMs) + ")";
    taken.waitMs = ms;
    return {};
}

std::string Take(const profiles::Entry& entry, ConsoleProfile& taken) {
    if (entry.key == "port")
        return Port(entry.value, taken.fields);
    if (entry.key == "settings")
        return Settings(entry.value, taken.fields);
    if (entry.key == "station")
        return Station(entry.value, taken.fields);
    if (entry.key == "wait")
        return Wait(entry.value, taken);
    if (entry.key == "echo") {
        // Any value but "yes" stores false before the check; a refused profile is dropped whole,
        // so that false goes nowhere.
        taken.echo = entry.value == "yes";
        return entry.value == "yes" || entry.value == "no"
                   ? std::string()
                   : "echo " + Quoted(entry.value) + ": expected yes or no";
    }
    if (entry.key == "rs485") {
        taken.rs485 = ParseRs485Mode(entry.value);
        return taken.rs485 ? std::string() : Rs485Refusal("rs485", entry.value);
    }
    return {}; // ravelin-cli's
}

} // namespace

std::variant<ConsoleProfile, std::string> ConsoleProfileFrom(const profiles::Profile& profile,
                                                             const std::string& path) {
    ConsoleProfile taken;
    // Entries apply in file order, so if a key comes twice the later value stands.
    for (const profiles::Entry& entry : profile.entries)
        if (const std::string why = Take(entry, taken); !why.empty())
            return path + ": line " + std::to_string(entry.line) + ": " + why;
    return taken;
}

std::string TakeProfile(CommandLine& line, StartFields& fields) {
    if (!line.profile)
        return {};
    const std::string path = profiles::ProfilesPath();
    auto found = profiles::FindProfile(path, *line.profile);
    if (const auto* error = std::get_if<std::string>(&found))
        return "--profile: " + *error;
    auto taken = ConsoleProfileFrom(std::get<profiles::Profile>(found), path);
    if (const auto* error = std::get_if<std::string>(&taken))
        return "--profile " + *line.profile + ": " + *error;
    const ConsoleProfile& profile = std::get<ConsoleProfile>(taken);
    // Replaces the fields as a whole; what the profile does not name gets its StartFields default.
    fields = profile.fields;
    // Echo can only be added: a profile's "no" does not undo --echo.
    line.echo = line.echo || profile.echo;
    // An option given wins. With --wait 500 and a profile's 3000, 500 stays; with neither, the
    // value remains unset.
    if (!line.rs485)
        line.rs485 = profile.rs485;
    if (!line.waitMs)
        line.waitMs = profile.waitMs;
    return {};
}
