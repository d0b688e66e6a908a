// Turns a checked read reply into the lines of Read Data.
#include "console/hex_text.h"
#include "console/modbus_test_dlg.h"

#include <algorithm>
#include <cstdio>

namespace {

// Addresses are shown as the whole 32-bit sum, not cut to the 16 bits of the request;
// unsigned so that the sum wraps instead of overflowing.
std::uint32_t AsAddress(std::int32_t parsed) {
    return static_cast<std::uint32_t>(parsed);
}

} // namespace

void CModbusTestDlg::appendCoilLines(unsigned n) {
    const std::int32_t base = ParseHex(m_strCoilAddr);
    // A reply carries byteCount * 8 bits; bits past them are not shown.
    const unsigned shown = std::min(n, m_recvBuf[2] * 8u);
    char line[32];
    for (unsigned k = 0; k < shown; ++k) {
        ModbusRtuProcess(MODE_CHECK_READ, m_nPlcAddr, READ_COILS, base,
                         static_cast<std::uint8_t>(k), 0, m_sendBuf, m_recvBuf, m_exchange,
                         m_result);
        std::snprintf(line, sizeof line, "M%02x:%2x\r\n", AsAddress(base) + k,
                      static_cast<unsigned>(m_result[1]));
        m_strReadData += line;
    }
}

void CModbusTestDlg::appendRegisterLines(unsigned n) {
    std::uint32_t addr = AsAddress(ParseHex(m_strReadAddr));
    // The check stores the pairs last register first; walking back lists them ascending.
    const unsigned shown = std::min(n, m_recvBuf[2] / 2u);
    char line[48];
    for (unsigned j = shown; j >= 1; --j) {
        const unsigned value = m_result[2 * j - 1] * 256u + m_result[2 * j];
        std::snprintf(line, sizeof line, "R %04x \xEF\xBC\x9A%04X", addr, value);
        m_strReadData += line;
        m_strReadData += "\t\r\n";
        ++addr;
    }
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
            m_strReadData = m_result[2] == 1   ? "19200bps"
                            : m_result[2] == 0 ? "9600bps"
                                               : "data error!";
        m_bReadBaud = false;
    } else if (m_bReadPlcAddr) {
        m_strReadData = "PLCAddr: ";
        if (correct) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(m_result[2]));
            m_strReadData += digits;
        }
        m_bReadPlcAddr = false;
    }
    m_bIsRead = false;
    UpdateData(false);
}
