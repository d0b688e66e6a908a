// The three write commands and their engine.
#include "hex/hex_text.h"
#include "hex/narrow_text.h"
#include "console/modbus_test_dlg.h"
#include "res/resource.h"

#include <algorithm>
#include <string>

namespace {

// Single-register write: the first four narrow characters (as the address fields count them);
// line breaks and commas among them count.
std::int32_t FirstFourValue(const std::string& text) {
    return ParseHex(NarrowPrefix(text, 4));
}

} // namespace

// The common start of the three form commands: clean flags, empty displays, form read.
void CModbusTestDlg::startCommand(bool isRead) {
    clearPendingFlags();
    ClearDisplays();
    UpdateData(true);
    m_bIsRead = isRead;
    m_strRequest.clear();
    m_strResponse.clear();
    m_strReadData.clear();
    m_strInfo.clear();
    UpdateData(false);
}

void CModbusTestDlg::OnWriteRegister() {
    startCommand(false);
    SendWrite();
    UpdateData(false);
}

void CModbusTestDlg::OnWritePlcAddr() {
    clearPendingFlags();
    m_bIsRead = false;
    m_bWritePlcAddr = true;
    SendWrite();
}

void CModbusTestDlg::OnWriteBaud() {
    clearPendingFlags();
    m_bIsRead = false;
    m_bWriteBaud = true;
    SendWrite();
}

// Comma-separated values into m_values; line breaks dropped, the rest zero-filled.
void CModbusTestDlg::parseWriteValues() {
    std::size_t i = 0;
    std::string token;
    for (const char ch : m_strWriteData) {
        if (ch == ',') {
            if (i < m_values.size())
                m_values[i] = ParseHex(token);
            ++i;
            token.clear();
        } else if (ch != '\r' && ch != '\n') {
            token += ch;
        }
    }
    if (i < m_values.size())
        m_values[i] = ParseHex(token);
    const std::size_t count = static_cast<std::size_t>(m_nRegCount);
    for (std::size_t k = i + 1; k < count; ++k)
        m_values[k] = 0;
}

void CModbusTestDlg::SendWrite() {
    ClearDisplays();
    UpdateData(true);
    std::uint8_t slave = m_nPlcAddr;
    std::int32_t address = ParseHex(m_strWriteAddr);
    std::uint8_t type = TYPE_NONE;
    std::int32_t value = 1;
    m_nOperation = OP_WRITE;
    const bool words = isChecked(IDC_WRITE_WORDS);
    // A count the one-byte quantity and length fields cannot carry is never built.
    const bool countFits = m_nRegCount >= 0 && m_nRegCount <= kMaxWriteRegisters;
    if (words && countFits) {
        parseWriteValues();
        BuildWriteRegisters(slave, address, m_nRegCount, m_values, m_sendBuf, m_exchange);
    } else if (!words) {
        value = FirstFourValue(m_strWriteData);
        type = WRITE_REGISTER;
    }
    if (m_bWritePlcAddr) {
        m_nOperation = OP_WRITE;
        type = WRITE_REGISTER;
        address = kPlcAddrRegister;
        slave = 0;
        value = m_nPlcAddr;
        m_bWritePlcAddr = false;
    }
    if (m_bWriteBaud) {
        m_nOperation = OP_WRITE;
        type = WRITE_REGISTER;
        address = kBaudRegister;
        value = ParseHex(m_strWriteData);
        m_bWriteBaud = false;
    }
    if (type == TYPE_NONE && !countFits) {
        m_strInfo =
            "Register number out of range (0.." + std::to_string(kMaxWriteRegisters) + ")!\r\n";
        UpdateData(false);
        return;
    }
    ModbusRtuProcess(MODE_BUILD_WRITE, slave, type, address, 1, value, m_sendBuf, m_recvBuf,
                     m_exchange, m_result);
    TransmitFrame();
}
