// Turns a checked read reply into the lines of Read Data.
#include "console/hex_text.h"
#include "console/modbus_test_dlg.h"
#include "console/read_data.h"

void CModbusTestDlg::showCoilResult(bool correct) {
    if (correct)
        m_strReadData += CoilLines(CoilValues(m_nPlcAddr, ParseHex(m_strCoilAddr), m_nReadCount,
                                              m_recvBuf, m_exchange, m_result));
}

void CModbusTestDlg::showRegisterResult(bool correct) {
    if (correct)
        m_strReadData += RegisterLines(
            RegisterValues(ParseHex(m_strReadAddr), m_nReadCount, m_recvBuf[2], m_result));
}

void CModbusTestDlg::showBaudResult(bool correct) {
    if (correct)
        m_strReadData = BaudText(m_result[2]);
}

void CModbusTestDlg::showPlcAddrResult(bool correct) {
    m_strReadData = correct ? PlcAddrText(m_result[2]) : kPlcAddrLabel;
}

// One pending read is shown and consumed, the first in the table's order.
void CModbusTestDlg::ShowReadResult() {
    UpdateData(true);
    m_strReadData.clear();
    const bool correct = m_result[0] == STATUS_CORRECT;
    for (const ConsoleCommand& command : Commands()) {
        if (command.showResult == nullptr || !(this->*command.flag))
            continue;
        (this->*command.showResult)(correct);
        this->*command.flag = false;
        break;
    }
    m_bIsRead = false;
    UpdateData(false);
}
