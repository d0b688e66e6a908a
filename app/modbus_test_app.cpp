#include "app/modbus_test_app.h"

#include "console/modbus_test_dlg.h"

bool CModbusTestApp::InitInstance() {
    // The serial control is a plain object of the console; it needs no hosting set-up.
    CModbusTestDlg dlg;
    dlg.DoModal(); // its result is of no use: the program ends either way
    return false;
}
