// profiles.ini where the user keeps it: the configuration folder's (platform/config_files.h).
// Messages name the file, and the line where the fault is one.
#pragma once

#include "profiles/profile_file.h"

#include <string>
#include <variant>
#include <vector>

namespace profiles {

// Far above any user's setups; a larger file is no profile file.
inline constexpr std::size_t kLargestFile = 1 << 20;

// The configuration folder's profiles.ini, as the system writes paths.
std::string ProfilesPath();

struct Loaded {
    ProfileFile file; // none when the file is not there
    bool missing = false;
};

// The profiles at `path`; else why it cannot be taken: "PATH: line 7: ..." for a malformed file,
// "PATH: it belongs to another user" and the like.
std::variant<Loaded, std::string> LoadProfiles(const std::string& path);

// The profile `name` of the file at `path`; else why not, a name the file lacks included.
std::variant<Profile, std::string> FindProfile(const std::string& path, const std::string& name);

// Writes the profile `name` with exactly `entries` into the file at `path`, the other profiles
// and the comments kept (WithProfile); the folder is made for the user alone when it is not
// there. Nothing is written over a file that cannot be read or is malformed.
struct SaveFault {
    enum class Is { None, Refused, NotWritten } is = Is::None;
    std::string message; // why not, naming the file
};
SaveFault SaveProfile(const std::string& path, const std::string& name,
                      const std::vector<Entry>& entries);

} // namespace profiles
