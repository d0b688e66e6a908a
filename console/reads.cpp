// The four read commands and their two engines.
#include "hex/hex_text.h"
#include "console/modbus_test_dlg.h"

#include <string>

namespace {

// Register lines read m_result bytes 1 .. 2n, so n may not pass (384 - 1) / 2.
constexpr unsigned kMaxShownRegisters = (kDecodeResultSize - 1) / 2;

// Coil type selector: "01 Code" reads coils, anything else discrete inputs.
std::uint8_t CoilTypeCode(int index) {
    return index == 0 ? READ_COILS : READ_INPUTS;
}

} // namespace

void CModbusTestDlg::OnReadRegister() {
    startCommand(true);
    m_nOperation = OP_REGISTER_READ;
    m_bReadRegister = true;
    SendRegisterRead();
    UpdateData(false);
}

void CModbusTestDlg::OnReadCoil() {
    startCommand(true);
    m_bReadCoil = true;
    m_nOperation = OP_COIL_READ;
    SendCoilRead();
}

void CModbusTestDlg::OnReadPlcAddr() {
    clearPendingFlags();
    m_bIsRead = true;
    m_bReadPlcAddr = true;
    SendRegisterRead();
}

void CModbusTestDlg::OnReadBaud() {
    clearPendingFlags();
    m_bIsRead = true;
    m_bReadBaud = true;
    SendRegisterRead();
}

void CModbusTestDlg::SendRegisterRead() {
    ClearDisplays();
    UpdateData(true);
    std::uint8_t slave = m_nPlcAddr;
    std::int32_t start = ParseHex(m_strReadAddr);
    std::uint8_t quantity = m_nReadCount;
    if (m_bReadPlcAddr) {
        m_nOperation = OP_REGISTER_READ;
        quantity = 1;
        slave = 0;
        start = kPlcAddrRegister;
    } else if (m_bReadBaud) {
        m_nOperation = OP_REGISTER_READ;
        quantity = 1;
        start = kBaudRegister;
    }
    if (quantity > kMaxShownRegisters) {
        // Nothing is sent and nothing is left pending for a later result display.
        clearPendingFlags();
        m_strInfo = "Read Number too large: at most " + std::to_string(kMaxShownRegisters) +
                    " registers!\r\n";
        UpdateData(false);
        return;
    }
    ModbusRtuProcess(MODE_BUILD_READ, slave, READ_REGISTERS, start, quantity, 1, m_sendBuf,
                     m_recvBuf, m_exchange, m_result);
    TransmitFrame();
}

void CModbusTestDlg::SendCoilRead() {
    ClearDisplays();
    UpdateData(true);
    const std::uint8_t type = CoilTypeCode(m_cbCoilType.GetCurSel());
    ModbusRtuProcess(MODE_BUILD_READ, m_nPlcAddr, type, ParseHex(m_strCoilAddr), m_nReadCount, 1,
                     m_sendBuf, m_recvBuf, m_exchange, m_result);
    TransmitFrame();
}
