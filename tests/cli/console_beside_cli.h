// The console beside ravelin-cli: the console on a pseudo-terminal of its own, and a command
// as the form a user fills in before pressing its button, given as data, so that a table
// row holds a command's form and its cli words side by side.
#pragma once

#include "journal/journal.h"
#include "tests/support/console_driver.h"

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace cli_test {

class PairedConsole : public ravelin_test::PtyLine, public ravelin_test::ConsoleDriver {
public:
    // With a journal file, the console journals each transaction there.
    explicit PairedConsole(std::chrono::milliseconds replyWait,
                           const std::string& journalFile = {});
    void check(int id, bool on) { dlg_.setChecked(id, on); }

private:
    std::unique_ptr<journal::Journal> journal_;
};

struct FieldText {
    int id;
    const char* text;
};

// Typed in order, then the Coil type list and "Write words" set, then the button pressed.
struct ConsoleForm {
    std::vector<FieldText> texts = {};
    int coilType = -1;   // the list's item; -1: left as it is
    int writeWords = -1; // 1 ticked, 0 cleared, -1 left as it is
    int button = 0;
};

void FillAndPress(PairedConsole& console, const ConsoleForm& form);

// The transaction lines of a journal file, in order.
std::vector<QJsonObject> JournalTransactions(const QString& path);

} // namespace cli_test
