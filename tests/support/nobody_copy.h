// A program copied where the unprivileged user nobody can run it. A root test drops to
// nobody to see what root would not (permission refused, exclusive mode), but the build
// tree may lie in a folder only its owner can enter (a clone in a `mktemp -d` folder, in
// /root): nobody reaches the copy, in a folder of its own under TMPDIR (or /tmp when TMPDIR
// is closed to others), with a runtime folder and a TMPDIR of its own beside it. Everything
// is removed at the end.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ravelin_test {

class NobodyCopy {
public:
    static constexpr uid_t kUid = 65534;
    static constexpr gid_t kGid = 65534;

    // Empty when a program can be run as nobody here, else why not (the caller skips).
    static std::string WhyNot();

    // Copies `program`, which needs nothing else of the build tree (no RUNPATH into it).
    // Throws std::runtime_error when that fails although WhyNot() is empty.
    explicit NobodyCopy(const std::string& program);
    ~NobodyCopy();
    NobodyCopy(const NobodyCopy&) = delete;
    NobodyCopy& operator=(const NobodyCopy&) = delete;

    const std::string& program() const { return program_; }
    // The copy run as nobody through setpriv with `args`, its XDG_RUNTIME_DIR and TMPDIR
    // in its folder (else Qt makes $TMPDIR/runtime-nobody and leaves it). setpriv and env
    // exec what follows, so the pid of this command is the program's.
    std::vector<std::string> command(const std::vector<std::string>& args = {}) const;

private:
    std::string runtimeDir() const;
    std::string tmpDir() const;

    std::string folder_;
    std::string program_;
};

// The first folder on the way to `path` (itself included) that users other than its owner
// cannot pass through, or empty when every one lets them.
std::string ClosedToOthers(const std::string& path);

} // namespace ravelin_test
