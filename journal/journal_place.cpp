/*
 * Decides where the journal goes, names the file of a day and deletes the files that are too old.
 * DayFilePath writes the name that DayOfFile reads back, so a change of format must be made in
 * both, or the cleanup would pass over the new files. The current day is passed in by the caller.
 */
#include "journal/journal_place.h"

#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace journal {
namespace {

std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool IsOff(const char* value) {
    if (value == nullptr)
        return false;
    const std::string text(value);
    // Setting bit 0x20 lowers ASCII capitals, so "OFF" and "Off" match too. The length is tested
    // first, which keeps the three indexes in range.
    return text.size() == 3 && (text[0] | 0x20) == 'o' && (text[1] | 0x20) == 'f' &&
           (text[2] | 0x20) == 'f';
}

// Clears ok on a bad character but does not set it, so one flag can gather the result of several
// fields. The value means nothing once ok is false, and the caller must make sure that the range
// lies within the text.
unsigned Digits(const std::string& text, std::size_t at, std::size_t count, bool& ok) {
    unsigned value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (text[k] < '0' || text[k] > '9')
            ok = false;
        value = value * 10 + static_cast<unsigned>(text[k] - '0');
    }
    return value;
}

// The date of "journal-YYYY-MM-DD.jsonl"; not ok for any other name or an impossible date.
std::chrono::year_month_day DayOfFile(const std::string& name) {
    const std::string prefix = "journal-";
    const std::string suffix = ".jsonl";
    // Month 0 and day 0 make this date fail ok(), which is how the caller learns that the name is
    // no day file.
    const std::chrono::year_month_day none{};
    // The length comes first: with 8 + 10 + 6 = 24 characters assured, the dashes can be looked up
    // at 12 and 15 and the digits at 8, 13 and 16.
    if (name.size() != prefix.size() + 10 + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(prefix.size() + 10, suffix.size(), suffix) != 0 ||
        name[prefix.size() + 4] != '-' || name[prefix.size() + 7] != '-')
        return none;
    bool ok = true;
    const auto at = prefix.size();
    const std::chrono::year_month_day day{
        std::chrono::year{static_cast<int>(Digits(name, at, 4, ok))},
        std::chrono::month{Digits(name, at + 5, 2, ok)},
        std::chrono::day{Digits(name, at + 8, 2, ok)}};
    return ok ? day : none;
}

} // namespace

std::string DefaultFolder() {
    return platform::StateFolder();
}

Place ChoosePlace(bool noJournal, const std::optional<std::string>& journalFile) {
    if (noJournal)
        return {};
    if (journalFile)
        return {Place::Kind::File, *journalFile};
    if (IsOff(std::getenv("RAVELIN_JOURNAL")))
        return {};
    return {Place::Kind::DayFiles, DefaultFolder()};
}

std::string DayFilePath(const std::string& folder, std::chrono::year_month_day day) {
    char name[32];
    std::snprintf(name, sizeof name, "journal-%04d-%02u-%02u.jsonl", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return folder + "/" + name;
}

int RemoveOldDayFiles(const std::string& folder, std::chrono::year_month_day today, int keepDays) {
    // With 90 days and today 2026-12-18 this is 2026-09-19: the file of that day stays, that of
    // 2026-09-18 goes.
    const std::chrono::sys_days oldest = std::chrono::sys_days(today) - std::chrono::days(keepDays);
    int removed = 0;
    std::error_code error;
    // The error_code forms report instead of throwing. A folder that is not there ends the loop
    // before it starts, and the result is 0.
    std::filesystem::directory_iterator entry(FsPath(folder), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::u8string name = entry->path().filename().u8string();
        const std::chrono::year_month_day day = DayOfFile(std::string(name.begin(), name.end()));
        std::error_code removeError;
        // ok() has to come first, as an impossible date has no meaningful sys_days. A file that
        // cannot be removed is not counted and the scan goes on.
        if (day.ok() && std::chrono::sys_days(day) < oldest && !entry->is_directory(removeError) &&
            std::filesystem::remove(entry->path(), removeError))
            ++removed;
    }
    return removed;
}

} // namespace journal
