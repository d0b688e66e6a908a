/*
 * Composes the console, makes it the active window and handles pending Qt events, there and after
 * each field change, before a test goes on.
 */
#include "tests/console_form/console_fixture.h"

#include "app/modbus_test_app.h"

#include <QApplication>

ConsoleForm::ConsoleForm() {
    CModbusTestApp::Compose(dlg_);
    dlg_.window().activateWindow();
    QApplication::setActiveWindow(&dlg_.window());
    QApplication::processEvents();
}

void ConsoleForm::setText(int id, const std::string& value) {
    ConsoleDriver::setText(id, value);
    QApplication::processEvents();
}
