// Where the journal goes: the day files of the state folder, one named file, or nowhere.
// Paths are UTF-8.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace journal {

struct Place {
    enum class Kind { Off, DayFiles, File };
    Kind kind = Kind::Off;
    std::string path; // the folder of the day files, or the one file
};

// The state folder: $XDG_STATE_HOME/ravelin, or ~/.local/state/ravelin when that is unset or
// not absolute; %LOCALAPPDATA%\Ravelin on Windows.
std::string DefaultFolder();
// --no-journal, then --journal FILE, then RAVELIN_JOURNAL=off, else the day files of
// DefaultFolder(): the command line wins over the environment.
Place ChoosePlace(bool noJournal, const std::optional<std::string>& journalFile);
// "journal-2026-12-18.jsonl" in `folder`.
std::string DayFilePath(const std::string& folder, std::chrono::year_month_day day);
// Removes the day files of `folder` dated more than `keepDays` before `today`; other files
// are left alone. Returns how many went.
int RemoveOldDayFiles(const std::string& folder, std::chrono::year_month_day today,
                      int keepDays = 90);

} // namespace journal
