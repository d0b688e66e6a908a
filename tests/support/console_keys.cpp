/*
 * Drives the console's Qt widgets by control id: each lookup casts to the kind of widget needed,
 * and a failed cast returns as a text naming the id.
 */
#include "tests/support/console_keys.h"

#include "console/modbus_test_dlg.h"
#include "dialog/qt/window.h"

#include <QAbstractButton>
#include <QComboBox>

namespace ravelin_test {

namespace {

QComboBox* Combo(CModbusTestDlg& dlg, int id) {
    return qobject_cast<QComboBox*>(dlg.window().item(id));
}

std::string NoCombo(int id) {
    return "no combo box " + std::to_string(id);
}

} // namespace

std::string Click(CModbusTestDlg& dlg, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dlg.window().item(id));
    if (button == nullptr)
        return "no button " + std::to_string(id);
    // QAbstractButton::click() does nothing on a disabled button, so without this check the press
    // would pass as made.
    if (!button->isEnabled())
        return "button " + std::to_string(id) + " is disabled";
    button->click();
    return "";
}

std::string SelectItem(CModbusTestDlg& dlg, int comboId, int index) {
    QComboBox* combo = Combo(dlg, comboId);
    if (combo == nullptr)
        return NoCombo(comboId);
    // Picking the entry that is already current emits no currentIndexChanged, so handlers of that
    // signal stay silent.
    combo->setCurrentIndex(index);
    return "";
}

std::string TypeComboText(CModbusTestDlg& dlg, int comboId, const std::string& text) {
    QComboBox* combo = Combo(dlg, comboId);
    if (combo == nullptr)
        return NoCombo(comboId);
    combo->setEditText(QString::fromStdString(text));
    return "";
}

void TypeText(CModbusTestDlg& dlg, int id, const std::string& text) {
    dlg.setItemText(id, text);
}

} // namespace ravelin_test
