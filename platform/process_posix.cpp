// This process on POSIX.
#include "platform/platform.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace platform {

long OwnProcessId() {
    return static_cast<long>(::getpid());
}

// Straight from the kernel: std::random_device first asks the processor what it offers, and
// in a virtual machine each of those questions is a trip to the host.
std::uint32_t RandomWord() {
    std::uint32_t word = 0;
    if (::getrandom(&word, sizeof word, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof word))
        return word;
    return std::random_device()();
}

std::string ProgramName(long pid) {
    // The kernel cuts comm to 15 characters, so a longer program name comes back shortened; a
    // failed open leaves the string empty.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string ExecutableName() {
    std::error_code error;
    // The error_code overload keeps a failed read from throwing.
    const auto image = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : image.stem().string();
}

System ThisSystem() {
    return System::Posix;
}

} // namespace platform
