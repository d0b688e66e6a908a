#include "console/modbus_test_dlg.h"

void CModbusTestDlg::OnReadRegister() {}
void CModbusTestDlg::OnReadCoil() {}
void CModbusTestDlg::OnReadPlcAddr() {}
void CModbusTestDlg::OnReadBaud() {}
void CModbusTestDlg::SendRegisterRead() {}
void CModbusTestDlg::SendCoilRead() {}
