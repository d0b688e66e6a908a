#include "tests/support/console_driver.h"

#include "dialog/dialog_template.h"
#include "dialog/message_box.h"

#include <QAbstractButton>
#include <QComboBox>

namespace ravelin_test {

void PtyLine::plugNewDevice() {
    env_.reset();
    pty_ = std::make_unique<PtyPair>();
    env_.emplace("RAVELIN_COM1", pty_->slavePath());
}

ConsoleDriver::ConsoleDriver(std::chrono::milliseconds replyWait) {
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
    auto* button = qobject_cast<QAbstractButton*>(dlg_.item(id));
    ASSERT_NE(button, nullptr) << "no button " << id;
    ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
    button->click();
}

void ConsoleDriver::selectItem(int comboId, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.item(comboId));
    ASSERT_NE(combo, nullptr) << "no combo box " << comboId;
    combo->setCurrentIndex(index);
}

void ConsoleDriver::typeComboText(int comboId, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.item(comboId));
    ASSERT_NE(combo, nullptr) << "no combo box " << comboId;
    combo->setEditText(QString::fromStdString(text));
}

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
    out.swap(boxes_);
    return out;
}

} // namespace ravelin_test
