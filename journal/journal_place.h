// Where the journal goes: the day files of the state folder, one named file, or nowhere.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace journal {

struct Place {
    enum class Kind { Off, DayFiles, File };
    Kind kind = Kind::Off;
    QString path; // the folder of the day files, or the one file
};

// $XDG_STATE_HOME/ravelin, or ~/.local/state/ravelin when that is unset or not absolute.
QString DefaultFolder();
// --no-journal, then --journal FILE, then RAVELIN_JOURNAL=off, else the day files of
// DefaultFolder(): the command line wins over the environment.
Place ChoosePlace(bool noJournal, const std::optional<QString>& journalFile);
// "journal-2026-12-18.jsonl" in `folder`.
QString DayFilePath(const QString& folder, QDate day);
// Removes the day files of `folder` dated more than `keepDays` before `today`; other files
// are left alone. Returns how many went.
int RemoveOldDayFiles(const QString& folder, QDate today, int keepDays = 90);

} // namespace journal
