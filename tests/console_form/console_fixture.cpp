/*
 * Composes the console as the application does, activates it, and runs pending Qt events after
 * construction and each text change.
 */
#include "tests/console_form/console_fixture.h"

#include "app/modbus_test_app.h"

#include <QApplication>

ConsoleForm::ConsoleForm() {
    CModbusTestApp::Compose(dlg_);
    dlg_.activateWindow();
    QApplication::setActiveWindow(&dlg_);
    QApplication::processEvents();
}

void ConsoleForm::setText(int id, const std::string& value) {
    ConsoleDriver::setText(id, value);
    QApplication::processEvents();
}
