#include "console/modbus_test_dlg.h"

void CModbusTestDlg::clearPendingFlags() {}
void CModbusTestDlg::OnWriteRegister() {}
void CModbusTestDlg::OnWritePlcAddr() {}
void CModbusTestDlg::OnWriteBaud() {}
void CModbusTestDlg::SendWrite() {}
