// profiles.ini: named setups that ravelin and ravelin-cli start from. One section per profile,
// "key = value" lines under it, "#" or ";" comments. Only the text: reading it into profiles
// with the line of every fault, and writing one profile into it with the rest kept as it
// stands. What a value means is the program's to check; this knows the keys, not their values.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace profiles {

// The keys a profile may hold, in the order a written profile lists them.
inline constexpr std::string_view kKeys[] = {"port",  "settings", "station", "wait", "echo",
                                              "rs485", "type",     "order",   "map"};
// "port, settings, station, wait, echo, rs485, type, order, map"
std::string KeyList();

struct Entry {
    std::string key;
    std::string value;
    int line = 0; // from 1
};

struct Profile {
    std::string name;
    int line = 0; // of its [NAME]
    std::vector<Entry> entries;
    const Entry* Find(std::string_view key) const;
};

struct ProfileFile {
    std::vector<Profile> profiles;
    const Profile* Find(std::string_view name) const;
    // "bench, meter" (in the file's order); empty when there are none.
    std::string Names() const;
};

struct FileError {
    int line = 0;
    std::string what; // what is wrong and what was expected
};
// "line 7: ...".
std::string FileErrorText(const FileError& error);

// Letters, digits, "-", "_", "." and any character beyond ASCII, 1..64 bytes: a word a shell
// takes as it stands. Empty when `name` is one; else what is wrong with it.
std::string NameRefusal(std::string_view name);

std::variant<ProfileFile, FileError> ParseProfiles(std::string_view text);

// `text` (which parses) with the profile `name` holding exactly `entries` (keys of kKeys, each
// once): a line of a key kept gets its new value where it stands, a key no longer given goes,
// a new one follows the section's last entry; comments, blank lines and the other profiles stay
// as they are. A profile not there yet is added at the end. Lines are ended as the file ends
// its first line ("\r\n" or "\n").
std::string WithProfile(std::string_view text, std::string_view name,
                        const std::vector<Entry>& entries);

// The profile as the file would hold it: "[NAME]" and its "key = value" lines.
std::string ProfileText(const Profile& profile);

} // namespace profiles
