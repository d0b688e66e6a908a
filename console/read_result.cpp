// Turns a checked read reply into the lines of Read Data, and the same values as numbers for
// the journal.
#include "hex/hex_text.h"
#include "console/modbus_test_dlg.h"
#include "exchange/read_data.h"

#include <optional>

namespace {

// One value's line as Read Data shows it, without its tab and line break.
std::string Shown(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

} // namespace

void CModbusTestDlg::showCoilResult(bool correct) {
    if (!correct)
        return;
    const std::vector<ReadValue> values = CoilValues(m_nPlcAddr, ParseHex(m_strCoilAddr),
                                                     m_nReadCount, m_recvBuf, m_exchange, m_result);
    m_strReadData += CoilLines(values);
    for (const ReadValue& v : values)
        m_readValues.push_back({Shown(CoilLines({v})), v.address, v.value});
}

void CModbusTestDlg::showRegisterResult(bool correct) {
    if (!correct)
        return;
    const std::vector<ReadValue> values =
        RegisterValues(ParseHex(m_strReadAddr), m_nReadCount, m_recvBuf[2], m_result);
    m_strReadData += RegisterLines(values);
    for (const ReadValue& v : values)
        m_readValues.push_back({Shown(RegisterLines({v})), v.address, v.value});
}

// The low byte of the parameter register, when a correct reply carries the whole register: a
// byte count of 0 (or a lone byte) leaves no value to show.
std::optional<unsigned> CModbusTestDlg::parameterValue(bool correct) const {
    const std::vector<ReadValue> values = RegisterValues(0, 1, m_recvBuf[2], m_result);
    if (!correct || values.empty())
        return std::nullopt;
    return values.front().value & 0xFFu;
}

// The journal keeps the whole register beside what Read Data shows of it.
void CModbusTestDlg::keepParameterValue(std::int32_t address) {
    const std::vector<ReadValue> values = RegisterValues(0, 1, m_recvBuf[2], m_result);
    if (!values.empty())
        m_readValues.push_back({m_strReadData, address, values.front().value});
}

void CModbusTestDlg::showBaudResult(bool correct) {
    if (const auto code = parameterValue(correct)) {
        m_strReadData = BaudText(*code);
        keepParameterValue(kBaudRegister);
    }
}

void CModbusTestDlg::showPlcAddrResult(bool correct) {
    const auto address = parameterValue(correct);
    m_strReadData = address ? PlcAddrText(*address) : kPlcAddrLabel;
    if (address)
        keepParameterValue(kPlcAddrRegister);
}

// One pending read is shown and consumed, the first in the table's order.
void CModbusTestDlg::ShowReadResult() {
    UpdateData(true);
    m_strReadData.clear();
    m_readValues.clear();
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
