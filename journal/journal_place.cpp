#include "journal/journal_place.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace journal {

QString DefaultFolder() {
    // A relative XDG_STATE_HOME is invalid and is ignored, as the base directory rules say.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(state)
                             ? state
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/ravelin"));
}

Place ChoosePlace(bool noJournal, const std::optional<QString>& journalFile) {
    if (noJournal)
        return {};
    if (journalFile)
        return {Place::Kind::File, *journalFile};
    if (qEnvironmentVariable("RAVELIN_JOURNAL").compare(QStringLiteral("off"), Qt::CaseInsensitive) ==
        0)
        return {};
    return {Place::Kind::DayFiles, DefaultFolder()};
}

QString DayFilePath(const QString& folder, QDate day) {
    return folder + QStringLiteral("/journal-") + day.toString(Qt::ISODate) +
           QStringLiteral(".jsonl");
}

int RemoveOldDayFiles(const QString& folder, QDate today, int keepDays) {
    static const QRegularExpression kDayFile(
        QStringLiteral("^journal-(\\d{4}-\\d{2}-\\d{2})\\.jsonl$"));
    const QDate oldest = today.addDays(-keepDays);
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = kDayFile.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        if (day.isValid() && day < oldest && QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace journal
