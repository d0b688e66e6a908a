/*
 * Puts a saved profile under the command line and runs the profile command's list, show and save.
 * For other commands the arguments have already been parsed once, which reveals the profile's
 * name; its entries then fill a fresh Invocation and the same arguments are parsed over it.
 * Results go to the output as text or JSON, and each failure becomes a usage error or an exit
 * code.
 */
#include "cli/profile_command.h"

#include "cli/messages.h"
#include "cli/profile_options.h"
#include "cli/text_out.h"
#include "journal/json_line.h"
#include "profiles/profile_store.h"

#include <variant>

namespace cli {

namespace {

inline constexpr int kExitFileError = 74; // the profile file cannot be written

std::string ProfileJson(const profiles::Profile& profile) {
    journal::JsonLine line;
    line.string("profile", profile.name);
    for (const profiles::Entry& entry : profile.entries)
        line.string(entry.key, entry.value);
    return line.finish(true);
}

int Show(const Invocation& inv, const profiles::Profile& profile) {
    Out() << (inv.json ? ProfileJson(profile) : profiles::ProfileText(profile));
    return 0;
}

int List(const Invocation& inv, const std::string& path) {
    auto loaded = profiles::LoadProfiles(path);
    if (const auto* error = std::get_if<std::string>(&loaded))
        return Refuse(inv.json, kExitUsage, "profile list: " + *error);
    const profiles::Loaded& file = std::get<profiles::Loaded>(loaded);
    // A missing file is no failure: it lists nothing and returns 0, with a note unless --quiet or
    // --json was given.
    if (file.missing && !inv.quiet && !inv.json)
        Say("no profiles: " + path + " is not there (profile save makes it)");
    for (const profiles::Profile& profile : file.file.profiles)
        Out() << (inv.json ? ProfileJson(profile) : profile.name + "\n");
    return 0;
}

int Save(const Invocation& inv, const std::string& path, const std::string& name) {
    std::vector<profiles::Entry> base;
    // With --profile, save starts from that profile's entries and the options given replace or
    // extend them, so a variant of a setup can be saved under a new name.
    if (inv.profile) {
        auto found = profiles::FindProfile(path, *inv.profile);
        if (const auto* error = std::get_if<std::string>(&found))
            return Refuse(inv.json, kExitUsage, "--profile: " + *error);
        base = std::get<profiles::Profile>(found).entries;
    }
    auto entries = SavedEntries(inv, base);
    if (const auto* error = std::get_if<UsageError>(&entries))
        return Refuse(inv.json, kExitUsage, error->message);
    const profiles::SaveFault fault =
        profiles::SaveProfile(path, name, std::get<std::vector<profiles::Entry>>(entries));
    // The two faults differ for a calling script: a refused save is a usage error, while a file
    // that could not be written returns 74 and is reported on both channels with --json.
    if (fault.is == profiles::SaveFault::Is::Refused)
        return Refuse(inv.json, kExitUsage, "profile save: " + fault.message);
    if (fault.is == profiles::SaveFault::Is::NotWritten) {
        Say("profile save: " + fault.message);
        if (inv.json)
            Out() << RefusalJson("file_error", "profile save: " + fault.message);
        return kExitFileError;
    }
    if (inv.json)
        Out() << journal::JsonLine().string("status", "saved").string("profile", name)
                     .string("file", path).finish(true);
    else if (!inv.quiet)
        Out() << "profile \"" << name << "\" saved in " << path << "\n";
    return 0;
}

} // namespace

ParseResult WithProfileOptions(const std::vector<std::string>& args, ParseResult parsed) {
    const auto* inv = std::get_if<Invocation>(&parsed);
    // The profile command is left alone because there --profile names the base that save starts
    // from, not options to run with.
    if (inv == nullptr || !inv->profile || inv->command == "profile")
        return parsed;
    const std::string path = profiles::ProfilesPath();
    auto found = profiles::FindProfile(path, *inv->profile);
    if (const auto* error = std::get_if<std::string>(&found))
        return UsageError{"--profile: " + *error + "; nothing sent", inv->json};
    // Starts empty rather than from the first parse; otherwise options already set there would mix
    // with the profile's.
    Invocation start;
    start.json = inv->json; // a fault of the profile is said as the run asks
    if (auto error = ApplyProfile(start, std::get<profiles::Profile>(found), path)) {
        error->message = "--profile " + *inv->profile + ": " + error->message + "; nothing sent";
        return *error;
    }
    // Cleared again so that the second parse finds --json in the arguments itself, as the first
    // did.
    start.json = false;
    ParseResult reparsed = ParseArguments(args, std::move(start));
    // Only a parse that gave an Invocation is fitted; other results pass through as they are.
    if (auto* run = std::get_if<Invocation>(&reparsed))
        FitToCommand(*run);
    return reparsed;
}

// The word counts must match exactly, so "list" with a further word, or "show" without a name,
// ends in the usage refusal at the bottom.
int ProfileCommand(const Invocation& inv) {
    const std::string path = profiles::ProfilesPath();
    const std::vector<std::string>& words = inv.arguments;
    const std::string what = words.empty() ? "" : words[0];
    if (what == "list" && words.size() == 1)
        return List(inv, path);
    if (what == "show" && words.size() == 2) {
        auto found = profiles::FindProfile(path, words[1]);
        if (const auto* error = std::get_if<std::string>(&found))
            return Refuse(inv.json, kExitUsage, "profile show: " + *error);
        return Show(inv, std::get<profiles::Profile>(found));
    }
    if (what == "save" && words.size() == 2)
        return Save(inv, path, words[1]);
    return Refuse(inv.json, kExitUsage,
                  "profile: give save NAME [options], list or show NAME (see --help)");
}

} // namespace cli
