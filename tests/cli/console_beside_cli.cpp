/*
 * Drives the console through its form and reads back the journal it wrote, so that its result can
 * be set beside the cli's. The journal is attached on construction, before any button is pressed;
 * without a file name none is set.
 */
#include "tests/cli/console_beside_cli.h"

#include <QFile>
#include <QJsonDocument>

namespace cli_test {

PairedConsole::PairedConsole(std::chrono::milliseconds replyWait, const std::string& journalFile)
    : ConsoleDriver(replyWait) {
    if (journalFile.empty())
        return;
    journal_ =
        std::make_unique<journal::Journal>(journal::ChoosePlace(false, journalFile), "console");
    dlg_.setJournal(journal_.get());
}

void FillAndPress(PairedConsole& console, const ConsoleForm& form) {
    for (const FieldText& field : form.texts)
        console.setText(field.id, field.text);
    if (form.coilType >= 0)
        console.selectItem(IDC_COIL_TYPE, form.coilType);
    if (form.writeWords >= 0)
        console.check(IDC_WRITE_WORDS, form.writeWords == 1);
    console.click(form.button);
}

std::vector<QJsonObject> JournalTransactions(const QString& path) {
    QFile file(path);
    std::vector<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A piece that is not a JSON object, like the empty one after the last newline, parses to
        // an empty object and is dropped here.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains("request"))
            lines.push_back(o);
    }
    return lines;
}

} // namespace cli_test
