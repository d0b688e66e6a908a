// The program's own way of running the console (application object, stop signals), offscreen,
// with "Open the serial port" pressed as soon as the console shows: prints "box: <text>" per
// message box and "open: 1|0", then runs until the console closes or a signal stops it.
#include "app/modbus_test_app.h"
#include "app/stop_signals.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <iostream>

namespace {

CModbusTestDlg* FindConsole() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* console = qobject_cast<CModbusTestDlg*>(widget); console && console->isVisible())
            return console;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    dlg::SetMessageBoxHook([](const dlg::MessageBoxRequest& request) {
        std::cout << "box: " << request.text << std::endl;
        return 1;
    });
    const StopSignals stop;
    QTimer::singleShot(0, [] {
        CModbusTestDlg* console = FindConsole();
        if (console == nullptr) {
            std::cout << "no console" << std::endl;
            return;
        }
        if (auto* open = qobject_cast<QAbstractButton*>(console->item(IDC_OPEN_PORT)))
            open->click();
        std::cout << "open: " << console->comm().GetPortOpen() << std::endl;
    });
    CModbusTestApp app;
    app.InitInstance();
    dlg::SetMessageBoxHook({});
    return stop.exitCode(0);
}
