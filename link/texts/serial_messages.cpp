/*
 * Composes the serial line's error messages in a fixed order: where, what went wrong, then advice.
 * OpenFailure chooses by error code and asks the platform about access and holders only for
 * refusals. The messages about a held port share Holder, which turns a pid into a program name and
 * leaves the wording to InUse.
 */
#include "link/texts/serial_messages.h"

#include "link/texts/access_advice.h"
#include "link/texts/adapter_advice.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstring>

namespace serial_text {
namespace {

std::string Holder(long holder) {
    // With holder 0 there is no process to look up, and InUse falls back to "another program"
    // without a pid.
    const std::string program = holder != 0 ? platform::ProgramName(holder) : "";
    return InUse(holder, platform::OwnProcessId(), program);
}

} // namespace

std::string Where(const std::string& comName, const std::string& devicePath) {
    // A port named by its own path would otherwise read "/dev/ttyUSB0 (/dev/ttyUSB0)".
    if (devicePath.empty() || devicePath == comName)
        return comName;
    return comName + " (" + devicePath + ")";
}

std::string OpenFailure(const PortTarget& target, int code) {
    // The message shows ShownPath(target), while the checks below work on devicePath.
    const std::string where = Where(target.comName, ShownPath(target));
    const std::string& devicePath = target.devicePath;
    // Copied into a string at once, since a later strerror call may overwrite the text it
    // returned.
    const std::string why = std::strerror(code);
    switch (code) {
    case ENOENT:
    case ENODEV:
        return where + ": no such device (" + why + ")" + GoneAdapterAdvice(target);
    case EACCES:
    case EBUSY:
    case EPERM:
        // A device in exclusive mode refuses with EBUSY, or with EACCES on some drivers:
        // when we may read and write the device, someone else has it.
        if (platform::MayReadWrite(devicePath))
            return where + ": " + Holder(platform::PortHolder(devicePath)) + " (" + why + ")";
        // The system's reason is added only if it says something else: EACCES usually reads the
        // same, while EPERM brings its own words.
        return where + ": Permission denied" +
               (why == "Permission denied" ? "" : " (" + why + ")") +
               PermissionAdvice(devicePath, platform::AccessOf(devicePath));
    default:
        return where + ": cannot open the port (" + why + ")";
    }
}

std::string HeldByLockFile(const PortTarget& target, long holder, const std::string& lockPath) {
    return Where(target.comName, ShownPath(target)) + ": " + Holder(holder) + " (lock file " +
           lockPath + ")";
}

std::string HeldByAnotherOpen(const PortTarget& target) {
    // No pid comes with this refusal, so PortHolder is asked for one, unlike for a lock file,
    // where the caller passes it.
    return Where(target.comName, ShownPath(target)) + ": " +
           Holder(platform::PortHolder(target.devicePath)) +
           " (the device is locked by another open of it)";
}

std::string Gone(const std::string& comName, const std::string& devicePath,
                 const std::string& reason) {
    return Where(comName, devicePath) + ": the device has gone away (" + reason + ")";
}

std::string Vanished(const std::string& comName, const std::string& devicePath,
                     const std::string& reason) {
    // Built on Gone, so both messages keep the same wording up to the added ending.
    return Gone(comName, devicePath, reason) + "; the port has been closed";
}

} // namespace serial_text
