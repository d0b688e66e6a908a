// Turns a checked read reply into the lines of Read Data.
#include "console/hex_text.h"
#include "console/modbus_test_dlg.h"
#include "console/read_data.h"

void CModbusTestDlg::appendCoilLines(unsigned n) {
    m_strReadData += CoilLines(
        CoilValues(m_nPlcAddr, ParseHex(m_strCoilAddr), n, m_recvBuf, m_exchange, m_result));
}

void CModbusTestDlg::appendRegisterLines(unsigned n) {
    m_strReadData +=
        RegisterLines(RegisterValues(ParseHex(m_strReadAddr), n, m_recvBuf[2], m_result));
}

void CModbusTestDlg::ShowReadResult() {
    UpdateData(true);
    const unsigned n = m_nReadCount;
    m_strReadData.clear();
    const bool correct = m_result[0] == STATUS_CORRECT;
    if (m_bReadCoil) {
        if (correct)
            appendCoilLines(n);
        m_bReadCoil = false;
    } else if (m_bReadRegister) {
        if (correct)
            appendRegisterLines(n);
        m_bReadRegister = false;
    } else if (m_bReadBaud) {
        if (correct)
            m_strReadData = BaudText(m_result[2]);
        m_bReadBaud = false;
    } else if (m_bReadPlcAddr) {
        m_strReadData = correct ? PlcAddrText(m_result[2]) : kPlcAddrLabel;
        m_bReadPlcAddr = false;
    }
    m_bIsRead = false;
    UpdateData(false);
}
