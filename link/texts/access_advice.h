// What a user can do about a port that refuses them: the permission that is missing, or
// the program that holds it. No Qt: pure texts over what the platform reports.
#pragma once

#include "platform/platform.h"

#include <string>

namespace serial_text {

// After "Permission denied": the device's owner, group and mode, and which of the dialout
// group, the desktop user's access (uaccess) or neither would let this user in.
std::string PermissionAdvice(const std::string& devicePath, const platform::DeviceAccess& access);

// "in use by another program: ModemManager (pid 812)", and for the programs known to grab
// USB serial adapters one sentence on what to do.
std::string InUse(long holder, long ownPid, const std::string& program);

} // namespace serial_text
