// What the state folder and the configuration folder share on POSIX: the folder under an XDG
// base, and which files are the user's own.
#pragma once

#include <string>
#include <sys/stat.h>

namespace platform::posix {

// $VARIABLE/ravelin, else ~/FALLBACK/ravelin (a relative value is invalid and is ignored, as
// the base directory rules say); normalised, no trailing slash.
std::string RavelinFolder(const char* variable, const char* fallback);
// Why a file described by `info` is not the user's own plain file, `subject` ("it") named in
// the reason; empty when it is.
std::string NotOwnPlainFile(const struct stat& info, const std::string& subject);

} // namespace platform::posix
