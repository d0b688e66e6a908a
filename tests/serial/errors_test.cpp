// Failing accesses raise SerialError with COM name, device and reason; afterwards
// the control reports the port closed and keeps working.
#include "tests/serial/comm_fixture.h"
#include "tests/support/expect_contains.h"
#include "tests/support/nobody_copy.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The message of the SerialError that `access` raises, or "" when none.
template <typename Access>
std::string ErrorOf(Access access) {
    // Only SerialError is caught; another exception type escapes and fails the test. Because no
    // error gives an empty string, a check for a fragment of the message also fails when nothing
    // was thrown.
    try {
        access();
    } catch (const SerialError& error) {
        return error.what();
    }
    return "";
}

using Errors = CommOnPty;

// One control goes through all rows, each on a pseudo-terminal of its own, so every row also shows
// that the control can open again after the loss in the row before.
TEST_F(Errors, VanishedDeviceIsReportedByTheNextAccessAndClosesThePort) {
    struct Case {
        const char* name;
        std::function<void(CMSComm&)> access;
    };
    const Case cases[] = {
        {"output", [](CMSComm& c) { c.SetOutput(kRequest); }},
        {"input", [](CMSComm& c) { (void)c.GetInput(); }},
        {"buffer_count", [](CMSComm& c) { (void)c.GetInBufferCount(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ravelin_test::PtyPair line;
        // Hides the fixture's RAVELIN_COM1 for this row. It must be in place before the open,
        // which looks up the device behind COM1.
        ravelin_test::ScopedEnv target("RAVELIN_COM1", line.slavePath());
        OpenLikeConsole();
        line.closeMaster();
        const std::string message = ErrorOf([&] { row.access(comm); });
        EXPECT_CONTAINS(message, "COM1 (" + line.slavePath() + ")");
        EXPECT_CONTAINS(message, "gone away");
        EXPECT_FALSE(comm.GetPortOpen());
        // The same access again now gets a different error: the first one closed the port, so the
        // loss is not reported twice.
        EXPECT_CONTAINS(ErrorOf([&] { row.access(comm); }), "port is not open");
    }
}

// Found by the event loop: the port closes there and PortLost says why, once; no access
// throws the loss a second time.
TEST_F(Errors, HangUpWhileIdleClosesThePortFromTheEventLoop) {
    std::vector<std::string> losses;
    comm.setOnPortLost([&](const std::string& message) { losses.push_back(message); });
    OpenLikeConsole();
    pty.closeMaster();
    // No access is made before this, so only the event loop can have noticed the hang-up.
    RunEventsUntil([&] { return !losses.empty(); });
    EXPECT_FALSE(comm.GetPortOpen());
    ASSERT_EQ(losses.size(), 1U);
    EXPECT_CONTAINS(losses[0], "gone away");
    EXPECT_CONTAINS(ErrorOf([&] { (void)comm.GetInput(); }), "port is not open");
    // Gives a second notification time to arrive; without running the loop again, the count below
    // would prove nothing.
    ravelin_test::RunEventsFor(50);
    EXPECT_EQ(losses.size(), 1U);
}

// Found by an access: that access throws the loss, and PortLost comes once, with no message.
TEST_F(Errors, HangUpFoundByAnAccessIsThrownAndSignalledOnce) {
    std::vector<std::string> losses;
    comm.setOnPortLost([&](const std::string& message) { losses.push_back(message); });
    OpenLikeConsole();
    pty.closeMaster();
    // The event loop has not run since the master closed, so this write is the first to meet the
    // hang-up.
    EXPECT_CONTAINS(ErrorOf([&] { comm.SetOutput(kRequest); }), "gone away");
    EXPECT_FALSE(comm.GetPortOpen());
    // The notification is looked for only after the loop has run. Its text is empty because the
    // caller already got the reason with the exception.
    ravelin_test::RunEventsFor(50);
    ASSERT_EQ(losses.size(), 1U);
    EXPECT_EQ(losses[0], "");
}

TEST_F(Errors, ReopensAfterTheDeviceCameBack) {
    OpenLikeConsole();
    {
        ravelin_test::PtyPair other;
        ravelin_test::ScopedEnv target("RAVELIN_COM1", other.slavePath());
        // COM1 is still open on the first pty here. The error below proves that this open moved
        // the control to the other one.
        OpenLikeConsole();
        other.closeMaster();
        EXPECT_CONTAINS(ErrorOf([&] { comm.SetOutput(kRequest); }), "gone away");
    }
    OpenLikeConsole(); // back on the first pty
    EXPECT_TRUE(comm.GetPortOpen());
    comm.SetOutput(kRequest);
    // Reading the request from the first master shows that the bytes reached the restored device,
    // not merely that the port claims to be open.
    EXPECT_EQ(pty.readMaster(kRequest.size(), 5000), kRequest);
}

TEST_F(Errors, MissingDeviceNamesComPathAndReason) {
    ravelin_test::ScopedEnv target("RAVELIN_COM1", "/dev/ravelin-no-such-device");
    comm.SetCommPort(1);
    const std::string message = ErrorOf([&] { comm.SetPortOpen(true); });
    EXPECT_CONTAINS(message, "COM1 (/dev/ravelin-no-such-device)");
    EXPECT_CONTAINS(message, "No such file or directory");
    EXPECT_FALSE(comm.GetPortOpen());
}

// /dev/null exists and can be opened, but it refuses terminal calls with ENOTTY, whose system text
// is expected in the message.
TEST_F(Errors, DeviceThatIsNoTerminal) {
    ravelin_test::ScopedEnv target("RAVELIN_COM1", "/dev/null");
    comm.SetCommPort(1);
    const std::string message = ErrorOf([&] { comm.SetPortOpen(true); });
    EXPECT_CONTAINS(message, "COM1 (/dev/null): cannot open the port");
    EXPECT_CONTAINS(message, "Inappropriate ioctl for device");
    EXPECT_FALSE(comm.GetPortOpen());
}

// The variable is removed in case the environment sets it, leaving only the search for a port,
// which is expected to find none for so high a number.
TEST_F(Errors, ComNameWithNothingBehindIt) {
    ravelin_test::ScopedEnv unset("RAVELIN_COM200", std::nullopt);
    comm.SetCommPort(200);
    const std::string message = ErrorOf([&] { comm.SetPortOpen(true); });
    EXPECT_CONTAINS(message, "COM200");
    EXPECT_CONTAINS(message, "no device");
    EXPECT_FALSE(comm.GetPortOpen());
}

// The port was never opened and no number was set, so the message also shows that a new control
// starts out on COM1.
TEST_F(Errors, AccessesOnAClosedPort) {
    const std::function<void()> accesses[] = {
        [&] { comm.SetOutput(kRequest); },
        [&] { (void)comm.GetInput(); },
        [&] { comm.SetInBufferCount(0); },
        [&] { (void)comm.GetInBufferCount(); },
    };
    for (const auto& access : accesses)
        EXPECT_CONTAINS(ErrorOf(access), "COM1 (" + pty.slavePath() + "): port is not open");
}

TEST_F(Errors, PropertyValuesOutsideTheirRange) {
    // Each value lies just past a limit or is plainly invalid: 256 is above the highest COM
    // number, and a buffer count may be set only to 0, so 5 is refused.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"comm_port_none_selected", [&] { comm.SetCommPort(0); }},
        {"comm_port_negative", [&] { comm.SetCommPort(-1); }},
        {"comm_port_too_high", [&] { comm.SetCommPort(256); }},
        {"in_buffer_size_zero", [&] { comm.SetInBufferSize(0); }},
        {"out_buffer_size_negative", [&] { comm.SetOutBufferSize(-5); }},
        {"input_len_negative", [&] { comm.SetInputLen(-1); }},
        {"threshold_negative", [&] { comm.SetRThreshold(-1); }},
        {"input_mode_unknown", [&] { comm.SetInputMode(2); }},
        {"buffer_count_not_zero", [&] { comm.SetInBufferCount(5); }},
    };
    for (const auto& [name, access] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ErrorOf(access).empty());
    }
    // The three refused port numbers must not have replaced the earlier one.
    EXPECT_EQ(comm.GetCommPort(), 1);
}

// Both controls live in this process, so the holder is recognised by its pid and worded as this
// program, not another. The failed open must leave the first control's port open.
TEST_F(Errors, SecondOpenInThisProgramIsInUse) {
    OpenLikeConsole();
    CMSComm second;
    second.SetCommPort(1);
    const std::string message = ErrorOf([&] { second.SetPortOpen(true); });
    EXPECT_CONTAINS(message, "COM1 (" + pty.slavePath() +
                                 "): in use: this program has it open already (pid " +
                                 std::to_string(::getpid()) + ")");
    EXPECT_FALSE(second.GetPortOpen());
    EXPECT_TRUE(comm.GetPortOpen());
}

// Root opens anything and ignores TIOCEXCL: these run the probe as nobody, from a copy
// nobody can reach wherever the build tree is.
class Unprivileged : public CommOnPty {
protected:
    // The probe's output, or nullopt with whyNot_ saying why it cannot run as nobody here.
    std::optional<std::string> Probe() {
        // Without root the probe runs directly as the current user; with root it runs through the
        // copy's own command.
        std::vector<std::string> words = {SERIAL_PROBE_PATH};
        std::optional<ravelin_test::NobodyCopy> copy;
        if (::geteuid() == 0) {
            whyNot_ = ravelin_test::NobodyCopy::WhyNot();
            if (!whyNot_.empty())
                return std::nullopt;
            // The copy is declared outside this block so that it lives until the probe has
            // finished and its output has been read.
            copy.emplace(SERIAL_PROBE_PATH);
            words = copy->command();
        }
        std::string command;
        for (const std::string& word : words)
            command += ShellWord(word) + " ";
        FILE* pipe = ::popen((command + "2>/dev/null").c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "cannot start " << command;
            // An empty string, not nullopt, so that a probe that cannot start counts as a failure
            // and is not turned into a skip.
            return std::string();
        }
        std::string out;
        std::array<char, 512> chunk{};
        // A line longer than the buffer arrives in several pieces, which are simply joined.
        while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe))
            out += chunk.data();
        ::pclose(pipe);
        return out;
    }

    std::string whyNot_;

private:
    // popen hands the command to a shell, so each word is put in single quotes. A quote inside
    // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    static std::string ShellWord(const std::string& word) {
        std::string quoted = "'";
        for (const char c : word)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would end
// only the helper, and the test would go on without output.
#define PROBE_OR_SKIP(out)                                                                         \
    const auto out = Probe();                                                                      \
    if (!out)                                                                                      \
    GTEST_SKIP() << whyNot_

// Mode 0 shuts out everyone but root, the file's owner included, so the probe is refused whichever
// unprivileged user runs it.
TEST_F(Unprivileged, DeviceWithoutPermissionNamesTheDialoutGroup) {
    char path[] = "/tmp/ravelin-no-permission-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0);
    ::close(fd);
    ravelin_test::ScopedEnv target("RAVELIN_COM1", path);
    PROBE_OR_SKIP(out);
    ::unlink(path);
    EXPECT_CONTAINS(*out, std::string("COM1 (") + path + "): Permission denied");
    EXPECT_CONTAINS(*out, "dialout");
}

// The port is held in two ways: by this process's own control, where the holder's pid can be
// named, and by the terminal's exclusive mode alone, where only the system's busy error is left to
// show.
TEST_F(Unprivileged, PortHeldByAnotherProgramIsInUse) {
    ::fchmod(pty.slaveFd(), 0666); // let nobody reach the pty at all
    struct Case {
        const char* name;
        std::function<void()> hold;
        std::function<void()> release;
        std::string holder; // named in the message when it can be found
    };
    const Case cases[] = {
        {"qt_lock_file", [&] { OpenLikeConsole(); }, [&] { comm.SetPortOpen(false); },
         "pid " + std::to_string(::getpid())},
        {"exclusive_mode", [&] { ::ioctl(pty.slaveFd(), TIOCEXCL); },
         [&] { ::ioctl(pty.slaveFd(), TIOCNXCL); }, "Device or resource busy"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The probe has to run between hold and release; releasing also leaves the pty free for
        // the next row.
        row.hold();
        PROBE_OR_SKIP(out);
        row.release();
        EXPECT_CONTAINS(*out, "COM1 (" + pty.slavePath() + "): in use by another program");
        EXPECT_CONTAINS(*out, row.holder);
    }
    // With both holds released the same probe gets in, which shows that the refusals above came
    // from the holds and not from missing rights on the pty.
    PROBE_OR_SKIP(free);
    EXPECT_EQ(*free, "opened\n");
}

} // namespace
