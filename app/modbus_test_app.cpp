#include "app/modbus_test_app.h"

#include "app/about_box.h"
#include "console/modbus_test_dlg.h"

void CModbusTestApp::Compose(CModbusTestDlg& console) {
    console.setAboutBox(ShowAboutBox);
}

bool CModbusTestApp::InitInstance() {
    // The serial control is a plain object of the console; it needs no hosting set-up.
    CModbusTestDlg dlg;
    Compose(dlg);
    dlg.setJournal(journal_);
    if (lineEchoes_)
        dlg.setLineEchoes(true);
    dlg.setRs485(rs485_);
    dlg.setStartFields(start_);
    if (replyWait_)
        dlg.setReplyWait(*replyWait_);
    dlg.DoModal(); // its result is of no use: the program ends either way
    // However the console ended (Esc, its close box, a stop signal), its port closes as "Close
    // serial port" closes it, and the journal has the close line.
    dlg.OnClosePort();
    return false;
}
