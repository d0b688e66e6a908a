/*
 * Drives the console dialog with its message boxes diverted into a list. Presses and choices go
 * through helpers that return a reason on failure, which becomes a fatal test failure here.
 */
#include "tests/support/console_driver.h"

#include "dialog/dialog_template.h"
#include "dialog/message_box.h"
#include "tests/support/console_keys.h"


namespace ravelin_test {

void PtyLine::plugNewDevice() {
    env_.reset();
    pty_ = std::make_unique<PtyPair>();
    env_.emplace("RAVELIN_COM1", pty_->slavePath());
}

ConsoleDriver::ConsoleDriver(std::chrono::milliseconds replyWait) {
    // Set before Create, so that a box raised during start-up is recorded too. The hook holds this
    // object, hence its removal in the destructor.
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
        boxes_.push_back(request.text);
        return dlg::IDOK;
    });
    dlg_.setReplyWaitForTesting(replyWait);
    dlg_.Create();
}

ConsoleDriver::~ConsoleDriver() {
    dlg::SetMessageBoxHook({});
}

void ConsoleDriver::click(int id) {
    const std::string why = Click(dlg_, id);
    // A fatal failure leaves only this function; the calling test goes on unless it checks for it.
    ASSERT_EQ(why, "");
}

void ConsoleDriver::selectItem(int comboId, int index) {
    const std::string why = SelectItem(dlg_, comboId, index);
    ASSERT_EQ(why, "");
}

void ConsoleDriver::typeComboText(int comboId, const std::string& text) {
    const std::string why = TypeComboText(dlg_, comboId, text);
    ASSERT_EQ(why, "");
}

// Earlier boxes are dropped first, so only those of this opening can fail it; the last one's text
// explains a closed port.
void ConsoleDriver::openPort() {
    boxes_.clear();
    click(IDC_OPEN_PORT);
    ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.back());
    ASSERT_TRUE(boxes_.empty()) << boxes_.front();
}

std::vector<const ConsoleCommand*> CommandSet() {
    std::vector<const ConsoleCommand*> rows;
    for (const ConsoleCommand& command : CModbusTestDlg::Commands())
        if (command.inCommandSet)
            rows.push_back(&command);
    return rows;
}

std::vector<std::string> ConsoleDriver::takeBoxes() {
    std::vector<std::string> out;
    // The swap empties the record, so the next call returns only later boxes.
    out.swap(boxes_);
    return out;
}

} // namespace ravelin_test
