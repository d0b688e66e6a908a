// What the system does to USB serial adapters on Linux: the latency timer ftdi_sio keeps in
// sysfs, and brltty, whose udev rule claims some adapters for braille displays.
#include "platform/platform.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <initializer_list>
#include <unistd.h>

namespace platform {
namespace {

std::string Basename(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DriverOf(const std::string& device) {
    char target[512];
    const ssize_t n = ::readlink((device + "/driver").c_str(), target, sizeof target);
    return n > 0 ? Basename(std::string(target, static_cast<std::size_t>(n))) : std::string();
}

// The whole first line as a number of milliseconds; 0 when it is anything else. Read with
// stdio: a file stream's first use builds the standard locale, for one short line at Open.
int Milliseconds(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    char text[16];
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    if (!read)
        return 0;
    const std::size_t length = std::strcspn(text, "\n");
    int ms = 0;
    const auto [end, error] = std::from_chars(text, text + length, ms);
    return error == std::errc() && end == text + length && ms > 0 ? ms : 0;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The first entry of `folder` whose name has `part` in it, as a path; empty when none.
std::string EntryNamed(const std::string& folder, const std::string& part) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.find(part) != std::string::npos && (found.empty() || folder + "/" + name < found))
            found = folder + "/" + name;
    }
    ::closedir(dir);
    return found;
}

} // namespace

LatencyTimer FtdiLatencyTimer(const std::string& ttyName, const PortRoots& roots) {
    if (ttyName.empty() || ttyName.find('/') != std::string::npos || ttyName[0] == '.')
        return {};
    const std::string device = roots.sys + "/class/tty/" + ttyName + "/device";
    if (DriverOf(device) != "ftdi_sio")
        return {};
    const int ms = Milliseconds(device + "/latency_timer");
    if (ms == 0)
        return {};
    return {ms, roots.sys + "/bus/usb-serial/devices/" + ttyName + "/latency_timer"};
}

std::string BrlttyInstalled(const PortRoots& roots) {
    for (const char* program : {"/usr/bin/brltty", "/bin/brltty", "/usr/sbin/brltty", "/sbin/brltty"})
        if (Exists(roots.files + program))
            return roots.files + program;
    // Its udev rule alone is what claims the adapter.
    for (const char* folder : {"/usr/lib/udev/rules.d", "/lib/udev/rules.d"})
        if (std::string rule = EntryNamed(roots.files + folder, "brltty"); !rule.empty())
            return rule;
    return {};
}

} // namespace platform
