#include "journal/journal.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

namespace journal {

Journal::Journal() : clock_([] { return QDateTime::currentDateTimeUtc(); }) {}

Journal::Journal(Place place, std::string source) : Journal() {
    place_ = std::move(place);
    source_ = std::move(source);
    session_ = QString::number(QRandomGenerator::global()->generate(), 16)
                   .rightJustified(8, QLatin1Char('0'))
                   .toStdString();
    if (place_.kind == Place::Kind::DayFiles)
        RemoveOldDayFiles(place_.path, clock_().toLocalTime().date());
}

QString Journal::folder() const {
    switch (place_.kind) {
    case Place::Kind::DayFiles:
        return place_.path;
    case Place::Kind::File:
        return QFileInfo(place_.path).absolutePath();
    case Place::Kind::Off:
        break;
    }
    return {};
}

std::string Journal::transaction(const Transaction& transaction) {
    if (!enabled())
        return {};
    const std::string id = session_ + "-" + std::to_string(++count_);
    const QDateTime now = clock_();
    append(TransactionLine(timeText(now), source_, id, transaction), now);
    return id;
}

void Journal::late(std::string_view id, const Bytes& bytes) {
    if (!enabled())
        return;
    const QDateTime now = clock_();
    append(LateLine(timeText(now), id, bytes), now);
}

void Journal::error(std::string_view port, std::string_view device, std::string_view message) {
    if (!enabled())
        return;
    const QDateTime now = clock_();
    append(ErrorLine(timeText(now), source_, port, device, message), now);
}

void Journal::opened(std::string_view port, std::string_view device, std::string_view settings) {
    if (!enabled())
        return;
    const QDateTime now = clock_();
    append(OpenLine(timeText(now), source_, port, device, settings), now);
}

void Journal::closed(std::string_view port, std::string_view device) {
    if (!enabled())
        return;
    const QDateTime now = clock_();
    append(CloseLine(timeText(now), source_, port, device), now);
}

std::string Journal::timeText(const QDateTime& now) const {
    return now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Day files change at local midnight; the named file stays open for the whole run.
bool Journal::openFor(const QDateTime& now) {
    const QDate day = now.toLocalTime().date();
    if (file_.isOpen() && (place_.kind == Place::Kind::File || day == fileDay_))
        return true;
    file_.close();
    const QString path =
        place_.kind == Place::Kind::File ? place_.path : DayFilePath(place_.path, day);
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        warnOnce(path, QStringLiteral("the folder %1 cannot be created").arg(dir));
        return false;
    }
    file_.setFileName(path);
    // Unbuffered: each line is one write(2) with O_APPEND, whole even when two programs
    // write the same file.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        warnOnce(path, file_.errorString());
        return false;
    }
    fileDay_ = day;
    return true;
}

void Journal::append(const std::string& line, const QDateTime& now) {
    if (!openFor(now))
        return;
    const auto size = static_cast<qint64>(line.size());
    if (file_.write(line.data(), size) != size) {
        warnOnce(file_.fileName(), file_.errorString());
        file_.close(); // opened again for the next line
    }
}

void Journal::warnOnce(const QString& path, const QString& reason) {
    if (warned_)
        return;
    warned_ = true;
    std::fprintf(stderr, "ravelin: the journal cannot be written to %s (%s); going on without it\n",
                 qPrintable(QDir::toNativeSeparators(path)), qPrintable(reason));
}

} // namespace journal
