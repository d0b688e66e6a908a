// Running a command of the table: its start, its request, and the transaction that follows.
#include "console/modbus_test_dlg.h"
#include "res/resource.h"

// A form command's start: nothing pending, empty displays, the form read.
void CModbusTestDlg::startCommand() {
    clearPending();
    ClearDisplays();
    UpdateData(true);
    m_strRequest.clear();
    m_strResponse.clear();
    m_strReadData.clear();
    m_strInfo.clear();
    UpdateData(false);
}

void CModbusTestDlg::runCommand(int id) {
    const ConsoleCommand* row = FindCommand(id);
    if (row == nullptr)
        return;
    if (row->start == ConsoleCommand::Start::Form)
        startCommand();
    else
        clearPending();
    m_pending = row;
    SendRequest();
    UpdateData(false);
}

void CModbusTestDlg::OnWriteRegister() {
    runCommand(IDC_WRITE_REGISTER);
}

void CModbusTestDlg::OnWritePlcAddr() {
    runCommand(IDC_WRITE_PLC_ADDR);
}

void CModbusTestDlg::OnWriteBaud() {
    runCommand(IDC_WRITE_BAUD);
}

void CModbusTestDlg::OnReadRegister() {
    runCommand(IDC_READ_REGISTER);
}

void CModbusTestDlg::OnReadCoil() {
    runCommand(IDC_READ_COIL);
}

void CModbusTestDlg::OnReadPlcAddr() {
    runCommand(IDC_READ_PLC_ADDR);
}

void CModbusTestDlg::OnReadBaud() {
    runCommand(IDC_READ_BAUD);
}

// The one engine: the pending row's request, built through the transaction core and sent.
void CModbusTestDlg::SendRequest() {
    ClearDisplays();
    UpdateData(true);
    const ConsoleCommand& row = *m_pending;
    std::optional<exchange::Request> request = makeRequest(row);
    if (!request) {
        // Nothing is sent and nothing is left pending.
        clearPending();
        UpdateData(false);
        return;
    }
    m_request = std::move(*request);
    m_frame = exchange::BuildFrame(m_request);
    // A write whose transaction the serial control ends leaves nothing pending.
    if (!row.showsReadData)
        clearPending();
    rememberCommand();
    // Over the window while the wait blocks it, up to the verdict; an error puts it back too.
    const dlg::WaitCursor busy;
    TransmitFrame();
}
