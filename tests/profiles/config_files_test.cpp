// The configuration folder and its files as the system gives them: only the user's own plain
// file is read, and a file is replaced in one step, made for the user alone.
#include "platform/config_files.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own under the system's temporary one, puts files, links or a FIFO
// in it and hands their paths to the platform functions. Those answer in text: an empty refusal
// means success, any other is compared word for word. Two tests depend on who runs them, one
// needing an ordinary user and the other root, so a run skips exactly one of the two.
class ConfigFiles : public ::testing::Test {
protected:
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer, and pattern then
    // holds the real path. GoogleTest's ASSERT macros cannot be used in a constructor; a failure
    // is kept as an empty dir_ for the tests to check.
    ConfigFiles() {
        std::string pattern = (fs::temp_directory_path() / "config.XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    // The overloads taking an error code are used because an exception leaving a destructor would
    // end the whole test program.
    ~ConfigFiles() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    // The stream is a temporary, closed at the end of its statement, so the text is in the file
    // before the path is returned. Binary mode keeps line ends as given.
    std::string Put(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(ConfigFiles, FolderFollowsXdgConfigHomeElseHome) {
    ravelin_test::ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char* name;
        // Unset and set to empty are separate states of a variable; both must fall back to HOME.
        std::optional<std::string> xdg;
        std::string folder;
    };
    const Case cases[] = {
        {"unset", std::nullopt, "/home/someone/.config/ravelin"},
        {"empty", "", "/home/someone/.config/ravelin"},
        {"relative: ignored", "conf", "/home/someone/.config/ravelin"},
        {"absolute", "/srv/conf/", "/srv/conf/ravelin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ravelin_test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        // The folder given as "/srv/conf/" must not yield a double slash before "ravelin".
        EXPECT_EQ(platform::ConfigFolder(), c.folder);
    }
}

TEST_F(ConfigFiles, ReadsOnlyTheUsersOwnPlainFile) {
    ASSERT_FALSE(dir_.empty());
    const std::string plain = Put("plain.ini", "[a]\n");
    // 100 bytes against the limit of 64 passed below: the file is refused whole, with no text, not
    // cut to fit.
    const std::string big = Put("big.ini", std::string(100, 'x'));
    ASSERT_EQ(::mkdir((dir_ + "/folder.ini").c_str(), 0700), 0);
    // A plain blocking open of a FIFO for reading waits for a writer. None comes here, so such an
    // open would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo((dir_ + "/fifo.ini").c_str(), 0600), 0);
    fs::create_symlink(plain, dir_ + "/link.ini");
    fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling.ini");
    // Each row expects exactly one of three outcomes: missing, text or a refusal. A dangling link
    // counts as refused, not missing, because the name itself exists.
    struct Case {
        const char* name;
        std::string file;
        bool missing;
        std::string text, refused;
    };
    const Case cases[] = {
        {"plain", "plain.ini", false, "[a]\n", ""},
        {"missing", "none.ini", true, "", ""},
        {"larger than asked", "big.ini", false, "", "it is larger than 64 bytes"},
        {"a folder", "folder.ini", false, "", "it is not a plain file"},
        {"a FIFO, never opened", "fifo.ini", false, "", "it is a FIFO or socket, not a plain file"},
        {"a link of the user's to the user's file", "link.ini", false, "[a]\n", ""},
        {"a link that leads nowhere", "dangling.ini", false, "",
         "it is a symbolic link that leads nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ReadFile read = platform::ReadOwnFile(dir_ + "/" + c.file, 64);
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.refused, c.refused);
    }
}

TEST_F(ConfigFiles, AFileThatCannotBeReadSaysWhy) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 0000";
    const std::string path = Put("locked.ini", "[a]\n");
    // The file still belongs to the user, so ownership gives no ground for refusal and the
    // system's own error text must come through.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_EQ(platform::ReadOwnFile(path, 1024).refused, "Permission denied");
}

TEST_F(ConfigFiles, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const std::string path = Put("theirs.ini", "[a]\n");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::ReadOwnFile(path, 1024).refused, "it belongs to another user");
    EXPECT_EQ(platform::ReplaceOwnFile(path, "[b]\n"), "it belongs to another user");
    // The target stays root's own, which leaves the owner of the link as the only ground for
    // refusal.
    fs::create_symlink(Put("mine.ini", "[a]\n"), dir_ + "/their-link.ini");
    // lchown changes the link itself; chown would follow it and give away mine.ini instead.
    ASSERT_EQ(::lchown((dir_ + "/their-link.ini").c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::ReadOwnFile(dir_ + "/their-link.ini", 1024).refused,
              "it is a symbolic link of another user");
}

TEST_F(ConfigFiles, ReplacesInOneStepForTheUserAlone) {
    ASSERT_FALSE(dir_.empty());
    const std::string path = dir_ + "/profiles.ini";
    // Nothing exists at the path yet, so this call covers creating; the second one below covers
    // replacing.
    ASSERT_EQ(platform::ReplaceOwnFile(path, "[a]\n"), "");
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::ReadOwnFile(path, 1024).text, "[a]\n");
    ASSERT_EQ(platform::ReplaceOwnFile(path, "[b]\n"), "");
    EXPECT_EQ(platform::ReadOwnFile(path, 1024).text, "[b]\n");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFiles, ALinkIsKeptAndWhatItLeadsToReplaced) {
    ASSERT_FALSE(dir_.empty());
    const std::string target = Put("dotfiles.ini", "[a]\n");
    const std::string link = dir_ + "/profiles.ini";
    fs::create_symlink(target, link);
    ASSERT_EQ(platform::ReplaceOwnFile(link, "[c]\n"), "");
    // Renaming a new file onto the link's own path would leave a plain file here and the target
    // with its old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(platform::ReadOwnFile(target, 1024).text, "[c]\n");
}

TEST_F(ConfigFiles, AFifoIsNotReplaced) {
    ASSERT_FALSE(dir_.empty());
    const std::string fifo = dir_ + "/profiles.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(platform::ReplaceOwnFile(fifo, "[a]\n"), "it is a FIFO or socket, not a plain file");
    // The refusal must come before anything at the path is changed.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
