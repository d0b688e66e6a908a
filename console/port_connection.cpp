// "Open the serial port" and "Close serial port". Errors of the serial control are not
// caught here: they end the handler at the failing access and the dispatch shows them.
#include "console/comm_steps.h"
#include "console/info_lines.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "exchange/echo.h"
#include "res/resource.h"
#include "link/ports/port_names.h"
#include "link/texts/serial_messages.h"

#include <string>

namespace {

// The parity list is read by index; no selection gives no letter at all.
std::string ParityLetter(int index) {
    switch (index) {
    case 0:
        return "N";
    case 1:
        return "O";
    case 2:
        return "E";
    default:
        return "";
    }
}

} // namespace

void CModbusTestDlg::OnOpenPort() {
    UpdateData(true);
    m_bEchoLearned = false; // learned of the line that was open, if any
    // Texts as the combo boxes hold them now, typed values included.
    const std::string settings = m_cbBaud.GetWindowText() + "," +
                                 ParityLetter(m_cbParity.GetCurSel()) + "," +
                                 m_cbDataBits.GetWindowText() + "," + m_cbStopBits.GetWindowText();
    // The name the selector shows, picked or typed: COMn is port n, anything else no port (0).
    console_comm::OpenPort(m_comm, static_cast<short>(ComNumber(m_cbPort.GetWindowText())), settings,
                           {[this] {
                                enableCommandSet(false); // a failed open of the new port leaves it so
                                journalPortState();
                            },
                            [] { dlg::AfxMessageBox("cannot open serial port"); },
                            [this] { enableCommandSet(true); }});
    // Which device the COM name leads to and why, seen without hovering the port list.
    m_strInfo = OpenedNote(m_comm.portTarget()) + "\r\n";
    // A stale lock file taken over, and whose; where the name led before; a slow adapter.
    if (const std::string notice = m_comm.openNotice(); !notice.empty())
        m_strInfo += console_text::InfoLines(notice); // the link joins its lines with "\n"
    const PortTarget opened = m_comm.portTarget();
    const std::string where = serial_text::Where(opened.comName, ShownPath(opened));
    if (const std::string note = Rs485Note(where, m_comm.rs485()); !note.empty())
        m_strInfo += note + "\r\n"; // what switches the RS-485 direction, if asked for
    m_bNetworkLine = m_comm.networkLine();
    if (m_bEchoOption && m_bNetworkLine) // nothing is taken off this line's replies
        m_strInfo += exchange::EchoOnNetworkNote(where) + "\r\n";
    UpdateData(false);
    journalPortState();
    showJournalNotice();
}

void CModbusTestDlg::OnClosePort() {
    if (!m_comm.GetPortOpen()) {
        journalPortState(); // a port lost without its close line yet gets it here
        return;
    }
    m_comm.SetPortOpen(false);
    m_bEchoLearned = false;
    enableCommandSet(false);
    journalPortState();
}

// The port closed on its own, and the command set goes with it. A loss the event loop found is
// said here: no command can be pressed any more to find it. One an access found is thrown by
// it, and its handler's end writes the journal's lines (OnHandlerError).
void CModbusTestDlg::OnPortLost(const std::string& message) {
    m_bEchoLearned = false;
    if (!message.empty()) {
        journalPortError(message);
        journalPortState(); // the error, then the close
    }
    enableCommandSet(false);
    if (!message.empty())
        dlg::AfxMessageBox(message);
}
