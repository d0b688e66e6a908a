#include "console/modbus_test_dlg.h"

void CModbusTestDlg::TransmitFrame() {}
void CModbusTestDlg::ReceiveAndEvaluate() {}
void CModbusTestDlg::EvaluateResponse() {}
void CModbusTestDlg::ShowStatus() {}
void CModbusTestDlg::OnCommEvent() {}
