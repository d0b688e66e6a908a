// The console's command table and what is driven from it: binding, the command set and
// the pending flags.
#include "console/modbus_test_dlg.h"
#include "res/resource.h"

std::span<const ConsoleCommand> CModbusTestDlg::Commands() {
    using C = CModbusTestDlg;
    using E = ConsoleCommand::Event;
    static const ConsoleCommand kCommands[] = {
        {"WriteRegister", IDC_WRITE_REGISTER, E::Clicked, &C::OnWriteRegister, nullptr, true,
         nullptr},
        {"ReadCoil", IDC_READ_COIL, E::Clicked, &C::OnReadCoil, &C::m_bReadCoil, true,
         &C::showCoilResult},
        {"ReadRegister", IDC_READ_REGISTER, E::Clicked, &C::OnReadRegister, &C::m_bReadRegister,
         true, &C::showRegisterResult},
        {"ReadBaudRate", IDC_READ_BAUD, E::Clicked, &C::OnReadBaud, &C::m_bReadBaud, true,
         &C::showBaudResult},
        {"ReadPlcAddress", IDC_READ_PLC_ADDR, E::Clicked, &C::OnReadPlcAddr, &C::m_bReadPlcAddr,
         true, &C::showPlcAddrResult},
        {"WritePlcAddress", IDC_WRITE_PLC_ADDR, E::Clicked, &C::OnWritePlcAddr, &C::m_bWritePlcAddr,
         true, nullptr},
        {"WriteBaudRate", IDC_WRITE_BAUD, E::Clicked, &C::OnWriteBaud, &C::m_bWriteBaud, true,
         nullptr},
        {"OpenPort", IDC_OPEN_PORT, E::Clicked, &C::OnOpenPort, nullptr, false, nullptr},
        {"ClosePort", IDC_CLOSE_PORT, E::Clicked, &C::OnClosePort, nullptr, false, nullptr},
        {"ClearDisplay", IDC_CLEAR_DISPLAY, E::Clicked, &C::ClearDisplays, nullptr, false, nullptr},
        {"ChangeWriteAddress", IDC_WRITE_ADDR, E::TextChanged, &C::OnChangeWriteAddr, nullptr,
         false, nullptr},
        {"ChangeReadAddress", IDC_READ_ADDR, E::TextChanged, &C::OnChangeReadAddr, nullptr, false,
         nullptr},
    };
    return kCommands;
}

void CModbusTestDlg::bindHandlers() {
    for (const ConsoleCommand& command : Commands()) {
        const auto handler = command.handler;
        const auto run = [this, handler] { (this->*handler)(); };
        switch (command.event) {
        case ConsoleCommand::Event::Clicked:
            onClicked(command.id, run);
            break;
        case ConsoleCommand::Event::TextChanged:
            onTextChanged(command.id, run);
            break;
        }
    }
    // Queued events of the serial control reach the console on this thread, through the
    // same dispatch as every control notification.
    QObject::connect(&m_comm, &CMSComm::OnComm, this,
                     [this] { dispatch([this] { OnCommEvent(); }); });
    QObject::connect(&m_comm, &CMSComm::PortLost, this,
                     [this](const std::string& message) { OnPortLost(message); });
}

void CModbusTestDlg::enableCommandSet(bool enable) {
    for (const ConsoleCommand& command : Commands())
        if (command.inCommandSet)
            enableItem(command.id, enable);
}

void CModbusTestDlg::clearPendingFlags() {
    m_bIsRead = false;
    for (const ConsoleCommand& command : Commands())
        if (command.flag != nullptr)
            this->*command.flag = false;
}
