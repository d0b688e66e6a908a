// The real console, offscreen, pressing "Open the serial port" on COM1 and printing what
// came of it: "box: <text>" per message box, then "open: 1|0" and "commands: 1|0".
// With --hold it keeps the port open until its standard input closes. The open-error
// tests run it as another user, where a root test process cannot see the failure.
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "res/resource.h"
#include "tests/support/console_keys.h"

#include <QApplication>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool hold = argc > 1 && std::string(argv[1]) == "--hold";
    dlg::SetMessageBoxHook([](const dlg::MessageBoxRequest& request) {
        std::cout << "box: " << request.text << std::endl;
        return 1;
    });
    CModbusTestDlg console;
    console.Create();
    (void)ravelin_test::Click(console, IDC_OPEN_PORT); // a refusal shows in "open: 0"
    std::cout << "open: " << console.comm().GetPortOpen() << "\n"
              << "commands: " << console.isItemEnabled(IDC_READ_REGISTER) << std::endl;
    if (hold) {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
    dlg::SetMessageBoxHook({});
    return 0;
}
