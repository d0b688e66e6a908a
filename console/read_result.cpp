// Turns a checked read reply into the lines of Read Data.
#include "console/hex_text.h"
#include "console/modbus_test_dlg.h"
#include "console/read_data.h"

#include <optional>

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

// The low byte of the parameter register, when a correct reply carries the whole register: a
// byte count of 0 (or a lone byte) leaves no value to show.
std::optional<unsigned> CModbusTestDlg::parameterValue(bool correct) const {
    const std::vector<ReadValue> values = RegisterValues(0, 1, m_recvBuf[2], m_result);
    if (!correct || values.empty())
        return std::nullopt;
    return values.front().value & 0xFFu;
}

void CModbusTestDlg::showBaudResult(bool correct) {
    if (const auto code = parameterValue(correct))
        m_strReadData = BaudText(*code);
}

void CModbusTestDlg::showPlcAddrResult(bool correct) {
    const auto address = parameterValue(correct);
    m_strReadData = address ? PlcAddrText(*address) : kPlcAddrLabel;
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
