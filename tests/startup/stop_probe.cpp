// The program's own way of running the console (application object, stop signals), offscreen,
// with "Open the serial port" pressed as soon as the console shows: prints "box: <text>" per
// message box and "open: 1|0", then runs until the console closes or a signal stops it; with
// "esc" or "close" as its argument it then ends the console by Esc or its close box itself.
// RAVELIN_PROBE_JOURNAL names a file for the console's journal.
#include "app/modbus_test_app.h"
#include "app/stop_signals.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "dialog/qt/window.h"
#include "journal/journal.h"
#include "res/resource.h"
#include "tests/support/console_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>

namespace {

CModbusTestDlg* FindConsole() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* console = dynamic_cast<CModbusTestDlg*>(dlg::Window::dialogOf(widget));
            console && widget->isVisible())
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
    const std::string end = argc > 1 ? argv[1] : "";
    QTimer::singleShot(0, [end] {
        CModbusTestDlg* console = FindConsole();
        if (console == nullptr) {
            std::cout << "no console" << std::endl;
            return;
        }
        (void)ravelin_test::Click(*console, IDC_OPEN_PORT); // a refusal shows in "open: 0"
        std::cout << "open: " << console->comm().GetPortOpen() << std::endl;
        if (end == "esc") {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&console->window(), &press);
        } else if (end == "close") {
            console->window().close();
        }
    });
    std::unique_ptr<journal::Journal> journal;
    if (const QByteArray file = qgetenv("RAVELIN_PROBE_JOURNAL"); !file.isEmpty())
        journal = std::make_unique<journal::Journal>(
            journal::Place{journal::Place::Kind::File, file.toStdString()}, "console");
    CModbusTestApp app(journal.get());
    app.InitInstance();
    dlg::SetMessageBoxHook({});
    return stop.exitCode(0);
}
