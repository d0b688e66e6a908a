// The console's command table and what is driven from it: binding, the command set, and for
// each command its request and whether its reply is shown in Read Data.
#include "console/modbus_test_dlg.h"
#include "res/resource.h"

// Holds the table as a function-local static, built at the first call and kept until the program
// ends, so pointers to its rows, such as m_pending, stay valid. The constructor binds a handler
// for each row through bindHandlers, enableCommandSet switches the rows marked for it, and a
// clicked command comes back through runCommand, which finds its row again by id.
std::span<const ConsoleCommand> CModbusTestDlg::Commands() {
    using C = CModbusTestDlg;
    using E = ConsoleCommand::Event;
    using S = ConsoleCommand::Start;
    using D = CommandRequest::Data;
    using V = exchange::Display;
    using F = protocol::Function;
    constexpr auto kByCoilType = CommandRequest::kByCoilType;
    // Rows are filled by position, so a member added in the middle of ConsoleCommand or
    // CommandRequest shifts what follows, and two swapped flags still compile. ReadPlcAddress, for
    // example, has station0 true, no address field and readNumber false: one item at
    // kPlcAddrRegister, asked of the broadcast address.
    static const ConsoleCommand kCommands[] = {
        {"WriteRegister", IDC_WRITE_REGISTER, E::Clicked, &C::OnWriteRegister, true, S::Form,
         {F::WriteSingleRegister, true, false, &C::m_strWriteAddr, 0, false, D::FirstFour,
          V::Values},
         false},
        {"ReadCoil", IDC_READ_COIL, E::Clicked, &C::OnReadCoil, true, S::Form,
         {kByCoilType, false, false, &C::m_strCoilAddr, 0, true, D::None, V::Values}, true},
        {"ReadRegister", IDC_READ_REGISTER, E::Clicked, &C::OnReadRegister, true, S::Form,
         {F::ReadHoldingRegisters, false, false, &C::m_strReadAddr, 0, true, D::None, V::Values},
         true},
        {"ReadBaudRate", IDC_READ_BAUD, E::Clicked, &C::OnReadBaud, true, S::Parameter,
         {F::ReadHoldingRegisters, false, false, nullptr, kBaudRegister, false, D::None, V::Baud},
         true},
        {"ReadPlcAddress", IDC_READ_PLC_ADDR, E::Clicked, &C::OnReadPlcAddr, true, S::Parameter,
         {F::ReadHoldingRegisters, false, true, nullptr, kPlcAddrRegister, false, D::None,
          V::PlcAddr},
         true},
        {"WritePlcAddress", IDC_WRITE_PLC_ADDR, E::Clicked, &C::OnWritePlcAddr, true,
         S::Parameter,
         {F::WriteSingleRegister, false, true, nullptr, kPlcAddrRegister, false, D::PlcAddr,
          V::Values},
         false},
        {"WriteBaudRate", IDC_WRITE_BAUD, E::Clicked, &C::OnWriteBaud, true, S::Parameter,
         {F::WriteSingleRegister, false, false, nullptr, kBaudRegister, false, D::WholeText,
          V::Values},
         false},
        {"OpenPort", IDC_OPEN_PORT, E::Clicked, &C::OnOpenPort, false, S::None, {}, false},
        {"ClosePort", IDC_CLOSE_PORT, E::Clicked, &C::OnClosePort, false, S::None, {}, false},
        {"ClearDisplay", IDC_CLEAR_DISPLAY, E::Clicked, &C::ClearDisplays, false, S::None, {},
         false},
        {"ChangeWriteAddress", IDC_WRITE_ADDR, E::TextChanged, &C::OnChangeWriteAddr, false,
         S::None, {}, false},
        {"ChangeReadAddress", IDC_READ_ADDR, E::TextChanged, &C::OnChangeReadAddr, false,
         S::None, {}, false},
    };
    return kCommands;
}

// The first row with the id wins, so ids must stay unique. An id without a row gives nullptr, on
// which runCommand returns before it touches anything.
const ConsoleCommand* CModbusTestDlg::FindCommand(int id) {
    for (const ConsoleCommand& command : Commands())
        if (command.id == id)
            return &command;
    return nullptr;
}

void CModbusTestDlg::bindHandlers() {
    for (const ConsoleCommand& command : Commands()) {
        const auto handler = command.handler;
        const int id = command.id;
        // Outlives the loop, so it keeps copies of the handler and id. Either branch can end in
        // the same place: OnReadBaud, for one, only calls runCommand with its own id.
        const auto run = [this, handler, id] {
            if (handler != nullptr)
                (this->*handler)();
            else
                runCommand(id);
        };
        // There is no default, so a new Event value needs its own case or its rows stay unbound.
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
    m_comm.setOnComm([this] { dispatch([this] { OnCommEvent(); }); });
    // An empty message means the loss is also being thrown as a SerialError to whoever used the
    // port; a text comes only when the event loop found the loss itself.
    m_comm.setOnPortLost([this](const std::string& message) { OnPortLost(message); });
}

// Opening, closing, clearing and the address fields are outside the set and keep their state.
void CModbusTestDlg::enableCommandSet(bool enable) {
    for (const ConsoleCommand& command : Commands())
        if (command.inCommandSet)
            enableItem(command.id, enable);
}

// Only forgets the row, which the table owns; SendRequest's reference to it stays good.
void CModbusTestDlg::clearPending() {
    m_pending = nullptr;
}
