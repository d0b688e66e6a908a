// Saved setups through ravelin-cli against plcsim on its pseudo-terminal: a profile gives the
// port, the station, the wait and the type, an option given replaces the profile's, profile
// save/list/show go round in a private configuration folder, and a profile that cannot be had
// sends nothing.
#include "tests/cli/cli_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace cli_test;

// The temporary folder stands in for the configuration home: Write puts a profiles.ini there, Run
// points the cli at it and Read tells what a save left. googletest builds a new fixture object for
// each test, so no profile carries over to the next.
class CliProfiles : public CliOnPlcsim {
protected:
    std::string Folder() const { return config_.path().toStdString() + "/ravelin"; }
    std::string File() const { return Folder() + "/profiles.ini"; }

    // Opening with WriteOnly truncates, so text replaces the whole file. A caller may build text
    // from Read(), since the argument is evaluated before the file is opened. A failed ASSERT
    // returns from Write only; the calling test goes on.
    void Write(const std::string& text) {
        QDir().mkpath(QString::fromStdString(Folder()));
        QFile file(QString::fromStdString(File()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    std::string Read() const {
        QFile file(QString::fromStdString(File()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    // The cli with this test's configuration folder; the port only as the words give it.
    CliResult Run(const std::vector<std::string>& args) {
        return RunCli(args, {"", false, {{"XDG_CONFIG_HOME", config_.path().toStdString()}}});
    }

    QTemporaryDir config_;
};

TEST_F(CliProfiles, AProfileGivesThePortStationWaitAndType) {
    Start({"--address", "7"});
    Write("# the bench\n[bench]\nport = " + device_ +
          "\nstation = 7\nwait = 500\ntype = u32\n\n[other]\nport = /dev/null\n");
    const CliResult r = Run({"--profile", "bench", "read-registers", "0", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A u32 value takes two registers, so a count of 2 asks for 4; the leading 07 is the profile's
    // station.
    EXPECT_NE(r.out.find("request:  " + Hex("07 03 00 00 00 04")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Correct!"), std::string::npos) << r.out;
    // u32 values of the registers 1000..1003 as plcsim fills them
    const CliResult quiet = Run({"--profile", "bench", "-q", "read-registers", "0", "1"});
    // Register 0 holds 0x1000 and register 1 holds 0x1001; with the first as the high word the
    // value is 0x10001001, printed in decimal as 268439553.
    EXPECT_EQ(quiet.out, std::to_string(0x10001001) + "\n") << quiet.err;
}

TEST_F(CliProfiles, AnOptionGivenReplacesTheProfiles) {
    Start({"--address", "7"});
    Write("[bench]\nport = " + device_ + "\nstation = 3\nwait = 200\ntype = u32\n");
    const CliResult asSaved = Run({"--profile", "bench", "read-registers", "0"});
    // The 3 expected here is the exit status of a run that got no answer; it has nothing to do
    // with the station number.
    EXPECT_EQ(asSaved.status, 3) << "station 3 is not there: " << asSaved.out << asSaved.err;
    // One u32 value is read, hence 2 registers.
    EXPECT_NE(asSaved.out.find("request:  " + Hex("03 03 00 00 00 02")), std::string::npos)
        << asSaved.out;
    // Only the station and the type are replaced; the port still comes from the profile. As u16
    // each value is one register, so 0x1000 and 0x1001 print as 4096 and 4097.
    const CliResult replaced = Run({"--profile", "bench", "-a", "7", "--type", "u16", "-q",
                                    "read-registers", "0", "2"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "4096\n4097\n");
    // The profile's type is for register commands: a coil read runs without it.
    const CliResult coils = Run({"--profile", "bench", "-a", "7", "-q", "read-coils", "0", "2"});
    EXPECT_EQ(coils.status, 0) << coils.err;
}

TEST_F(CliProfiles, SaveListAndShowGoRound) {
    Start({});
    EXPECT_EQ(Run({"profile", "list"}).out, "");
    CliResult saved = Run({"-p", device_, "-s", "9600,N,8,1", "-a", "1", "-w", "800",
                           "--type", "f32", "--order", "CDAB", "profile", "save", "bench"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "profile \"bench\" saved in " + File() + "\n");
    struct stat file {}, folder {};
    ASSERT_EQ(::stat(File().c_str(), &file), 0);
    ASSERT_EQ(::stat(Folder().c_str(), &folder), 0);
    // The mask drops the file type bits of st_mode; what stays must give access to the owner
    // alone, for the file and for its folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    ASSERT_EQ(Run({"-p", "/dev/null", "profile", "save", "spare"}).status, 0);
    // A comment of the user's and the other profile stay when bench is saved again.
    Write("# mine\n" + Read());
    // bench is loaded and saved under its own name: -a 2 replaces station 1, --echo adds a key,
    // and the port, settings, wait, type and order pass through unchanged.
    saved = Run({"--profile", "bench", "-a", "2", "--echo", "profile", "save", "bench"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The whole text is compared, so the order of the keys, the blank line between sections and
    // the place of the comment count too.
    EXPECT_EQ(Read(), "# mine\n[bench]\nport = " + device_ +
                          "\nsettings = 9600,N,8,1\nstation = 2\nwait = 800\ntype = f32\n"
                          "order = CDAB\necho = yes\n\n[spare]\nport = /dev/null\n");
    EXPECT_EQ(Run({"profile", "list"}).out, "bench\nspare\n");
    EXPECT_EQ(Run({"profile", "show", "spare"}).out, "[spare]\nport = /dev/null\n");
    const std::vector<QJsonObject> json = JsonLines(Run({"--json", "profile", "list"}).out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["profile"].toString(), "bench");
    EXPECT_EQ(json[0]["station"].toString(), "2");
    EXPECT_EQ(json[1]["port"].toString(), "/dev/null");
}

TEST_F(CliProfiles, AProfileThatCannotBeHadSendsNothing) {
    Start({}, true);
    struct Case {
        const char* name;
        std::string file;   // profiles.ini; empty: none
        std::string profile;
        std::string said;
    };
    // The port is the simulator's real one, so a run that went ahead in spite of a bad profile
    // would show up in its log.
    const std::string port = "port = " + device_ + "\n";
    const Case cases[] = {
        {"no file", "", "bench",
         "--profile: no profile \"bench\": " + File() + " is not there (profile save makes it)"},
        {"no such profile", "[a]\n" + port + "[b]\n", "bench",
         "--profile: no profile \"bench\" in " + File() + " (there: a, b)"},
        {"a malformed line", "[bench]\n" + port + "station 7\n", "bench",
         File() + ": line 3: \"station 7\": expected KEY = VALUE"},
        {"an unknown key", "[bench]\n" + port + "slave = 7\n", "bench",
         File() + ": line 3: \"slave\" is no key of a profile: expected port, settings"},
        {"a bad value", "[bench]\n" + port + "wait = 0\n", "bench",
         "--profile bench: " + File() + ": line 3: wait: \"0\" is not a wait"},
        {"a key twice", "[bench]\n" + port + port, "bench",
         File() + ": line 3: \"port\" again in [bench] (first at line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must not be found by a case that has none, wherever that
        // case stands in the table.
        QFile::remove(QString::fromStdString(File()));
        if (!c.file.empty())
            Write(c.file);
        const CliResult r = Run({"--profile", c.profile, "read-registers", "0"});
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing sent"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The last case's file, with its doubled key, is still in place, so this run is refused
    // whether the file or the missing name is noticed first.
    const CliResult json = Run({"--json", "--profile", "nope", "read-registers", "0"});
    EXPECT_EQ(json.status, 64);
    ASSERT_EQ(JsonLines(json.out).size(), 1u) << json.out;
    EXPECT_EQ(JsonLines(json.out)[0]["status"].toString(), "usage_error");
    // Read once at the end, this covers the runs of the whole table and the JSON one.
    EXPECT_EQ(Log().find("rx "), std::string::npos) << "the device heard something";
}

TEST_F(CliProfiles, AFileNotTheUsersOwnOrUnreadableIsNamed) {
    Start({}, true);
    QDir().mkpath(QString::fromStdString(File())); // a folder where the file belongs
    CliResult r = Run({"--profile", "bench", "read-registers", "0"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find(File() + ": cannot be used: it is not a plain file"), std::string::npos)
        << r.err;
    r = Run({"-a", "3", "profile", "save", "bench"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    // The empty folder has to go first, or Write could not open a file under that name.
    QDir().rmdir(QString::fromStdString(File()));
    Write("[bench]\nport = " + device_ + "\n");
    if (::geteuid() == 0) {
        // Root reads any file; one of another user's is refused all the same.
        ASSERT_EQ(::chown(File().c_str(), 65534, 65534), 0);
        r = Run({"--profile", "bench", "read-registers", "0"});
        EXPECT_NE(r.err.find(File() + ": cannot be used: it belongs to another user"),
                  std::string::npos)
            << r.err;
    } else {
        // Mode 0 denies the owner too, but not root, hence the two branches.
        ASSERT_EQ(::chmod(File().c_str(), 0), 0);
        r = Run({"--profile", "bench", "read-registers", "0"});
        EXPECT_NE(r.err.find(File() + ": cannot be used: Permission denied"), std::string::npos)
            << r.err;
    }
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(Log().find("rx "), std::string::npos) << "the device heard something";
}

} // namespace
