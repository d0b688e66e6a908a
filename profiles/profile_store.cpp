#include "profiles/profile_store.h"

#include "platform/config_files.h"
#include "platform/files.h"

namespace profiles {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? "." : path.substr(0, separator);
}

} // namespace

std::string ProfilesPath() {
    return platform::NativePath(platform::ConfigFolder() + "/profiles.ini");
}

std::variant<Loaded, std::string> LoadProfiles(const std::string& path) {
    const platform::ReadFile read = platform::ReadOwnFile(path, kLargestFile);
    if (!read.refused.empty())
        return path + ": cannot be used: " + read.refused;
    Loaded loaded;
    loaded.missing = read.missing;
    auto parsed = ParseProfiles(read.text);
    if (const auto* error = std::get_if<FileError>(&parsed))
        return path + ": " + FileErrorText(*error);
    loaded.file = std::move(std::get<ProfileFile>(parsed));
    return loaded;
}

std::variant<Profile, std::string> FindProfile(const std::string& path, const std::string& name) {
    if (const std::string refusal = NameRefusal(name); !refusal.empty())
        return "\"" + name.substr(0, 64) + "\" is no profile name: " + refusal;
    auto loaded = LoadProfiles(path);
    if (const auto* error = std::get_if<std::string>(&loaded))
        return *error;
    const Loaded& profiles = std::get<Loaded>(loaded);
    if (profiles.missing)
        return "no profile \"" + name + "\": " + path + " is not there (profile save makes it)";
    if (const Profile* profile = profiles.file.Find(name))
        return *profile;
    const std::string names = profiles.file.Names();
    return "no profile \"" + name + "\" in " + path +
           (names.empty() ? " (it holds none)" : " (there: " + names + ")");
}

SaveFault SaveProfile(const std::string& path, const std::string& name,
                      const std::vector<Entry>& entries) {
    using Is = SaveFault::Is;
    if (const std::string refusal = NameRefusal(name); !refusal.empty())
        return {Is::Refused, "\"" + name.substr(0, 64) + "\" is no profile name: " + refusal};
    if (const std::string problem = platform::MakeFolders(FolderOf(path)); !problem.empty())
        return {Is::NotWritten, path + ": " + problem};
    const platform::ReadFile read = platform::ReadOwnFile(path, kLargestFile);
    if (!read.refused.empty())
        return {Is::Refused, path + ": cannot be used: " + read.refused + "; nothing written"};
    const auto before = ParseProfiles(read.text);
    if (const auto* error = std::get_if<FileError>(&before))
        return {Is::Refused, path + ": " + FileErrorText(*error) + "; nothing written"};
    const std::string text = WithProfile(read.text, name, entries);
    if (std::holds_alternative<FileError>(ParseProfiles(text)))
        return {Is::Refused, path + ": a value does not fit on one line; nothing written"};
    if (const std::string problem = platform::ReplaceOwnFile(path, text); !problem.empty())
        return {Is::NotWritten, path + ": cannot be written: " + problem};
    return {};
}

} // namespace profiles
