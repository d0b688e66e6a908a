#include "console/modbus_test_dlg.h"

void CModbusTestDlg::OnOpenPort() {}
void CModbusTestDlg::OnClosePort() {}
