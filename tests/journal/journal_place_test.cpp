// Where the journal goes for each command line and environment, and which day files the
// start-up removes.
#include "journal/journal_place.h"
#include "tests/support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using journal::Place;
using ravelin_test::ScopedEnv;

// Checks how the journal's place follows from flags and environment, how the default folder and
// the day files are named, and which old day files are removed. Environment rows hold their
// ScopedEnv objects for one pass of the loop, around the call they are meant for. Dates are passed
// in rather than read from the clock, so the results are the same on any day, and the removal
// works in a temporary folder.
TEST(JournalPlace, ChosenFromCommandLineThenEnvironment) {
    struct Case {
        const char* name;
        bool noJournal;
        // An empty optional means not given, which differs from an empty string: XDG_STATE_HOME
        // has a row for each, though both lead to the home folder.
        std::optional<std::string> file;
        std::optional<std::string> envJournal;
        std::optional<std::string> stateHome;
        Place::Kind kind;
        QString path;
    };
    const QString home = QDir::homePath();
    // Rows that set two things settle the order: --no-journal beats --journal, which beats
    // RAVELIN_JOURNAL=off, which beats XDG_STATE_HOME. The home folder comes last.
    const Case cases[] = {
        {"nothing set: the user's state folder", false, {}, {}, {}, Place::Kind::DayFiles,
         home + "/.local/state/ravelin"},
        {"XDG_STATE_HOME leads", false, {}, {}, "/tmp/st", Place::Kind::DayFiles,
         "/tmp/st/ravelin"},
        {"a trailing slash is no second one", false, {}, {}, "/tmp/st/", Place::Kind::DayFiles,
         "/tmp/st/ravelin"},
        {"a relative XDG_STATE_HOME is ignored", false, {}, {}, "rel/st", Place::Kind::DayFiles,
         home + "/.local/state/ravelin"},
        {"an empty XDG_STATE_HOME is ignored", false, {}, {}, "", Place::Kind::DayFiles,
         home + "/.local/state/ravelin"},
        {"RAVELIN_JOURNAL=off", false, {}, "off", "/tmp/st", Place::Kind::Off, ""},
        {"RAVELIN_JOURNAL=OFF in capitals", false, {}, "OFF", {}, Place::Kind::Off, ""},
        {"another RAVELIN_JOURNAL value changes nothing", false, {}, "on", "/tmp/st",
         Place::Kind::DayFiles, "/tmp/st/ravelin"},
        {"--journal FILE", false, "/tmp/j.jsonl", {}, {}, Place::Kind::File, "/tmp/j.jsonl"},
        {"--journal wins over RAVELIN_JOURNAL=off", false, "/tmp/j.jsonl", "off", {},
         Place::Kind::File, "/tmp/j.jsonl"},
        {"--no-journal", true, {}, {}, {}, Place::Kind::Off, ""},
        {"--no-journal wins over --journal", true, "/tmp/j.jsonl", {}, {}, Place::Kind::Off, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are handled in every row, also without a value, because whatever the
        // person running the tests has set would change the rows that expect the home folder.
        ScopedEnv journalEnv("RAVELIN_JOURNAL", c.envJournal);
        ScopedEnv stateEnv("XDG_STATE_HOME", c.stateHome);
        const Place place = journal::ChoosePlace(c.noJournal, c.file);
        EXPECT_EQ(place.kind, c.kind);
        EXPECT_EQ(place.path, c.path.toStdString());
    }
}

// The state folder as the standard library's lexical normal form gives it, whether the
// variable is already in that form (taken as it is) or not.
TEST(JournalPlace, StateFolderInItsNormalForm) {
    // Dots count only as whole names: /tmp/st/.. loses st and gives /tmp/ravelin, while ... and
    // .st are ordinary names and stay.
    const char* const bases[] = {"/tmp/st",   "/tmp/st/",    "/tmp//st",  "/tmp/./st",
                                 "/tmp/x/../st", "/tmp/st/.", "/tmp/st/..", "/tmp/.../st",
                                 "/tmp/.st",  "/",           "//tmp/st",  "/tmp/st//"};
    for (const char* base : bases) {
        SCOPED_TRACE(base);
        ScopedEnv stateEnv("XDG_STATE_HOME", std::string(base));
        // Lexical means worked out from the text alone, so none of these folders has to exist and
        // no symbolic link is followed.
        std::string expected =
            std::filesystem::path(std::string(base) + "/ravelin").lexically_normal().string();
        while (expected.size() > 1 && expected.back() == '/')
            expected.pop_back();
        EXPECT_EQ(journal::DefaultFolder(), expected);
    }
}

TEST(JournalPlace, DayFileNamedByLocalDate) {
    using namespace std::chrono;
    // Month and day are padded to two digits, which makes the names sort by date.
    EXPECT_EQ(journal::DayFilePath("/s/ravelin", 2026y / March / 7),
              "/s/ravelin/journal-2026-03-07.jsonl");
}

TEST(JournalPlace, StartUpRemovesDayFilesOlderThan90Days) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Must be the same day as the one given to RemoveOldDayFiles below, since the rows at the
    // limit are counted from it: 90 days back is 2026-09-19, which stays, and 91 is 2026-09-18,
    // which goes.
    const QDate today(2026, 12, 18);
    using namespace std::chrono;
    struct Case {
        const char* name;
        QString file;
        bool kept;
    };
    // All these files are made just now, so age can only come from the name. A name that does not
    // fit the pattern in full, or holds no real date such as February 30, is kept.
    const Case cases[] = {
        {"today", "journal-2026-12-18.jsonl", true},
        {"exactly 90 days old", "journal-" + today.addDays(-90).toString(Qt::ISODate) + ".jsonl",
         true},
        {"91 days old", "journal-" + today.addDays(-91).toString(Qt::ISODate) + ".jsonl", false},
        {"years old", "journal-2019-01-01.jsonl", false},
        {"a date from the future", "journal-2027-06-01.jsonl", true},
        {"not a journal", "notes-2019-01-01.jsonl", true},
        {"another extension", "journal-2019-01-01.jsonl.bak", true},
        {"an impossible date", "journal-2019-02-30.jsonl", true},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.file.toStdString();
    }
    // Called once for the whole folder, after every file is there. The two are the 91-day-old file
    // and the one from 2019 with a proper name.
    EXPECT_EQ(journal::RemoveOldDayFiles(dir.path().toStdString(), 2026y / December / 18), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFile::exists(dir.filePath(c.file)), c.kept);
    }
}

// A missing folder counts as nothing to remove; an exception thrown over it would fail the test.
TEST(JournalPlace, NoFolderNothingRemoved) {
    using namespace std::chrono;
    EXPECT_EQ(journal::RemoveOldDayFiles("/nonexistent/ravelin", 2026y / December / 18), 0);
}

} // namespace
