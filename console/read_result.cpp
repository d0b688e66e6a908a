#include "console/modbus_test_dlg.h"

void CModbusTestDlg::ShowReadResult() {}
