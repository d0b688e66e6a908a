// This process on POSIX.
#include "platform/platform.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace platform {

long OwnProcessId() {
    return static_cast<long>(::getpid());
}

std::string ProgramName(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string ExecutableName() {
    std::error_code error;
    const auto image = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : image.stem().string();
}

System ThisSystem() {
    return System::Posix;
}

} // namespace platform
