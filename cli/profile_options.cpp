/*
 * Translates between a profile's entries and command line options, in both directions. Loading
 * feeds each entry through the same option handling as a typed option, so both obey the same
 * checks, and then drops what the command at hand has no use for. Saving goes the other way: it
 * lays the options given over a base profile's entries. One table pairs keys with option names for
 * both, so a new key needs its row there.
 */
#include "cli/profile_options.h"

#include "cli/line_plan.h"
#include "cli/map_plan.h"
#include "cli/messages.h"
#include "link/serial/rs485.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace cli {

namespace {

// A profile's key and the option that gives it on the command line.
struct KeyOption {
    std::string_view key;
    const char* option; // its long name
};

// Names mostly match, but the key "station" stands for --slave, so neither may be used in place of
// the other.
constexpr KeyOption kKeyOptions[] = {
    {"port", "port"}, {"settings", "settings"}, {"station", "slave"}, {"wait", "wait"},
    {"echo", "echo"}, {"rs485", "rs485"},       {"type", "type"},     {"order", "order"},
    {"map", "map"},
};

// What the options of a run say beside the setup, which `profile save` takes without keeping.
constexpr std::string_view kNotKept[] = {"profile", "json", "quiet", "verbose",
                                         "yes",     "journal", "no-journal"};

const char* OptionOf(std::string_view key) {
    for (const KeyOption& row : kKeyOptions)
        if (row.key == key)
            return row.option;
    return nullptr;
}

std::string_view KeyOf(std::string_view option) {
    for (const KeyOption& row : kKeyOptions)
        if (row.option == option)
            return row.key;
    // Empty means that no key keeps this option; SavedEntries tests for that.
    return {};
}

// "--slave: \"300\" is not ..." as the key says it: "station: \"300\" is not ...".
std::string AsKey(const std::string& message, std::string_view option, std::string_view key) {
    const std::string prefix = "--" + std::string(option);
    // rfind from position 0 tests only the start of the message. One that does not open with the
    // option's name gets the key put before it.
    if (message.rfind(prefix, 0) == 0)
        return std::string(key) + message.substr(prefix.size());
    return std::string(key) + ": " + message;
}

// Paths are UTF-8 on every system.
std::filesystem::path PathOf(const std::string& text) {
    // Through char8_t the path takes the bytes as UTF-8; from a plain char string it would use the
    // system's narrow encoding, which on Windows may differ.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A relative map of a profile lies beside the profile file.
std::string Beside(const std::string& path, const std::string& file) {
    const std::filesystem::path named = PathOf(file);
    // With the profile file /data/profiles.ini, the map maps/pump.csv becomes /data/maps/pump.csv,
    // whatever the working folder.
    return named.is_absolute() ? file : TextOf(PathOf(path).parent_path() / named);
}

// A map given to `profile save` as the whole path, so that the profile works from any folder.
std::string Whole(const std::string& file) {
    std::error_code failed;
    // The overload with an error code does not throw for a failed lookup; the map is then kept as
    // it was typed.
    const std::filesystem::path whole = std::filesystem::absolute(PathOf(file), failed);
    return failed ? file : TextOf(whole.lexically_normal());
}

// echo = yes | no: the option is a flag, and "no" leaves it off.
std::string ApplyEcho(Invocation& inv, const std::string& value) {
    if (value == "yes")
        return ApplyOption(inv, "echo", "");
    if (value == "no")
        return "";
    return "echo: \"" + Echo(value) + "\" is not yes or no";
}

} // namespace

// Stops at the first entry that fails, with its line in the message. Entries before it are already
// applied to `inv` by then, so a caller that gets an error should discard `inv`, as
// WithProfileOptions does.
std::optional<UsageError> ApplyProfile(Invocation& inv, const profiles::Profile& profile,
                                       const std::string& path) {
    for (const profiles::Entry& entry : profile.entries) {
        const char* option = OptionOf(entry.key);
        if (option == nullptr)
            continue; // the file's parser knows no other keys
        std::string message;
        if (entry.key == "echo") {
            message = ApplyEcho(inv, entry.value);
        } else {
            const std::string value = entry.key == "map" ? Beside(path, entry.value) : entry.value;
            message = ApplyOption(inv, option, value);
            message = message.empty() ? message : AsKey(message, option, entry.key);
        }
        if (!message.empty())
            return UsageError{path + ": line " + std::to_string(entry.line) + ": " + message,
                              inv.json};
    }
    return std::nullopt;
}

// One profile serves many commands, so what this command cannot use is dropped silently, but an
// option found in `inv.given` stays, to be judged like any other. The order matters: the map
// decides whether values are typed, and the type decides which order fits.
void FitToCommand(Invocation& inv) {
    const auto given = [&](std::string_view option) {
        return std::any_of(inv.given.begin(), inv.given.end(),
                           [&](const auto& word) { return word.first == option; });
    };
    if (!given("map") && !IsMapCommand(inv.command))
        inv.mapFile.reset();
    const bool typed = (ReadsRegisters(inv.command) || inv.command == "write-register" ||
                        inv.command == "write-registers") &&
                       !inv.mapFile && !inv.line.find;
    LineOptions& line = inv.line;
    if (!given("type") && !typed)
        line.type.reset();
    // Registers per value: none without a type, one for text. A profile's order made for two
    // registers is dropped when the type takes four.
    const unsigned width = !line.type                        ? 0
                           : *line.type == values::Type::Text ? 1
                                                               : values::Width(*line.type);
    if (!given("order") && line.order && (!typed || line.order->width != width))
        line.order.reset();
}

std::variant<std::vector<profiles::Entry>, UsageError>
SavedEntries(const Invocation& inv, const std::vector<profiles::Entry>& base) {
    std::vector<profiles::Entry> entries = base;
    // A base with entries is enough by itself, so a profile can be saved under another name with
    // no further option.
    bool kept = !base.empty();
    for (const auto& [option, value] : inv.given) {
        const std::string_view key = KeyOf(option);
        if (key.empty()) {
            // Options of the run are passed over, but one that is neither kept nor listed there is
            // refused, so that nobody believes it was saved.
            if (std::find(std::begin(kNotKept), std::end(kNotKept), option) != std::end(kNotKept))
                continue;
            return UsageError{"profile save: --" + option + " is not kept in a profile (it keeps " +
                                  profiles::KeyList() + ")",
                              inv.json};
        }
        // The typed text is kept except where it would not read back alike: the echo flag becomes
        // the "yes" that ApplyEcho expects, and the RS-485 mode is written by its name.
        std::string saved = value;
        if (key == "echo")
            saved = "yes";
        else if (key == "rs485")
            saved = Rs485ModeName(*inv.rs485);
        else if (key == "map")
            saved = Whole(value);
        std::erase_if(entries, [&](const profiles::Entry& e) { return e.key == key; });
        entries.push_back({std::string(key), saved, 0});
        kept = true;
    }
    if (!kept)
        return UsageError{"profile save: give what it keeps: -p, -s, -a, -w, --echo, --rs485, "
                          "--type, --order or --map",
                          inv.json};
    return entries;
}

} // namespace cli
