#include "tests/console_form/console_fixture.h"

#include "app/modbus_test_app.h"
#include "dialog/message_box.h"

#include <QApplication>

void ConsoleForm::SetUp() {
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return dlg::IDOK;
    });
    console = std::make_unique<CModbusTestDlg>();
    CModbusTestApp::Compose(*console);
    console->Create();
    console->activateWindow();
    QApplication::setActiveWindow(console.get());
    QApplication::processEvents();
}

void ConsoleForm::TearDown() {
    console.reset();
    dlg::SetMessageBoxHook({});
}

void ConsoleForm::setText(int id, const std::string& value) {
    console->setItemText(id, value);
    QApplication::processEvents();
}
