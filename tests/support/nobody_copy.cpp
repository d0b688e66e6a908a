/*
 * Gives a test run as root a folder that uid 65534 owns, holding a copy of one executable, and
 * words the command that runs it under that uid. Place() picks the parent folder with
 * ClosedToOthers(), and both WhyNot() and the constructor rely on it, so a caller's check and the
 * construction judge the same candidates. The constructor fills the folder, command() only builds
 * the argument list, and the destructor deletes the whole tree, so the object must outlive the
 * run.
 */
#include "tests/support/nobody_copy.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ravelin_test {
namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Where nobody's folder goes: TMPDIR as the tests have it, else /tmp; empty when neither
// lets other users through.
std::string Place() {
    std::error_code error;
    const fs::path tmp = fs::temp_directory_path(error);
    for (const std::string& candidate : {error ? std::string() : tmp.string(), std::string("/tmp")})
        if (!candidate.empty() && ClosedToOthers(candidate).empty())
            return candidate;
    return {};
}

void Own(const std::string& path) {
    if (::chown(path.c_str(), NobodyCopy::kUid, NobodyCopy::kGid) != 0)
        throw std::runtime_error("cannot give " + path + " to nobody");
}

} // namespace

// Checks each prefix from the root down: for /root/build it tests /, then /root, and a mode of
// 0700 there returns "/root". A part that stat cannot read or that is no directory is passed over.
std::string ClosedToOthers(const std::string& path) {
    fs::path upTo;
    for (const fs::path& part : fs::absolute(path)) {
        upTo /= part;
        struct stat info {};
        if (::stat(upTo.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            (info.st_mode & S_IXOTH) == 0)
            return upTo.string();
    }
    return {};
}

std::string NobodyCopy::WhyNot() {
    if (::access(kSetpriv, X_OK) != 0)
        return std::string(kSetpriv) + " (util-linux) is needed to run a program as nobody";
    if (Place().empty()) {
        std::error_code error;
        const std::string tmp = fs::temp_directory_path(error).string();
        return "nobody can reach neither TMPDIR nor /tmp (" + ClosedToOthers(tmp) +
               " is closed to other users)";
    }
    return {};
}

NobodyCopy::NobodyCopy(const std::string& program) {
    const std::string place = Place();
    if (place.empty())
        throw std::runtime_error("no folder nobody can reach: " + WhyNot());
    std::string folder = place + "/ravelin-nobody-XXXXXX";
    // mkdtemp rewrites the X's in place and creates the folder with mode 0700, so nobody can enter
    // it only once Own() has run.
    if (::mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("cannot make a folder in " + place);
    folder_ = folder;
    // A constructor that throws gets no destructor call, so the half-filled folder is removed here
    // before the error goes on.
    try {
        Own(folder_);
        for (const std::string& own : {runtimeDir(), tmpDir()}) {
            fs::create_directory(own);
            fs::permissions(own, fs::perms::owner_all);
            Own(own);
        }
        program_ = folder_ + "/" + fs::path(program).filename().string();
        fs::copy_file(program, program_);
        // The copy is not chowned, so nobody runs it through the read and execute bits for others,
        // whatever mode the source had.
        fs::permissions(program_, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
}

NobodyCopy::~NobodyCopy() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string NobodyCopy::runtimeDir() const {
    return folder_ + "/runtime";
}

std::string NobodyCopy::tmpDir() const {
    return folder_ + "/tmp";
}

std::vector<std::string> NobodyCopy::command(const std::vector<std::string>& args) const {
    std::vector<std::string> words = {kSetpriv,
                                      "--reuid=" + std::to_string(kUid),
                                      "--regid=" + std::to_string(kGid),
                                      "--clear-groups",
                                      "/usr/bin/env",
                                      "XDG_RUNTIME_DIR=" + runtimeDir(),
                                      "TMPDIR=" + tmpDir(),
                                      program_};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

} // namespace ravelin_test
