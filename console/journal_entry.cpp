// What the console writes to the journal: each verdict with its frames and values, late
// bytes, opening and closing the port, errors of the serial control, and the system-menu
// entry that opens the journal's folder.
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "exchange/outcome_text.h"
#include "exchange/status.h"
#include "journal/journal.h"
#include "link/serial_error.h"

void CModbusTestDlg::journalTransaction() {
    if (m_journal == nullptr)
        return;
    journal::Transaction t = exchange::RecordOf(m_request, m_outcome);
    // The caption of the button pressed; a handler run otherwise has none.
    if (const int id = clickedControl())
        t.command = itemText(id);
    t.port = m_comm.comName();
    t.device = m_comm.devicePath();
    t.settings = m_comm.GetSettings();
    m_journalId = m_journal->transaction(t);
    showJournalNotice();
}

void CModbusTestDlg::showJournalNotice() {
    if (m_journal == nullptr)
        return;
    const std::string notice = m_journal->takeNotice();
    if (notice.empty())
        return;
    // Each of Information's lines ends in its own line break.
    if (!m_strInfo.empty() && !m_strInfo.ends_with("\r\n"))
        m_strInfo += "\r\n";
    m_strInfo += notice + "\r\n";
    UpdateData(false);
}

void CModbusTestDlg::journalLateBytes(const std::vector<std::uint8_t>& bytes) {
    if (m_journal != nullptr && !bytes.empty())
        m_journal->late(m_journalId, bytes);
}

// The close line names the port and device of its open line: by then CommPort may already
// name the next port.
void CModbusTestDlg::journalPortState() {
    if (m_journal == nullptr)
        return;
    const bool open = m_comm.GetPortOpen();
    if (m_journaledPort && !open) {
        m_journal->closed(m_journaledPort->first, m_journaledPort->second);
        m_journaledPort.reset();
    }
    if (open && !m_journaledPort) {
        m_journalId.clear(); // bytes on a new connection belong to no earlier transaction
        m_journaledPort.emplace(m_comm.comName(), m_comm.devicePath());
        const Rs485State direction = m_comm.rs485();
        m_journal->opened(m_comm.comName(), m_comm.devicePath(), m_comm.GetSettings(),
                          Rs485ModeName(direction.mode), Rs485ControlName(direction.control));
    }
}

// A setting refused after the port opened ends "Open the serial port" with the port open at
// the settings it had: the journal says so before the refusal. A loss that closed the port
// is the error, then the close.
void CModbusTestDlg::OnHandlerError(const std::exception& error) {
    if (dynamic_cast<const SerialError*>(&error) == nullptr)
        return;
    const bool open = m_comm.GetPortOpen();
    if (open)
        journalPortState();
    journalPortError(error.what());
    if (!open)
        journalPortState();
}

// The line was lost while the request's reply was awaited: what was sent is a transaction
// line of its own, before the loss's error line.
void CModbusTestDlg::journalLostTransaction() {
    m_outcome = m_transaction.outcome; // the engine's: what was sent, unjudged
    journalTransaction();
}

void CModbusTestDlg::journalPortError(const std::string& message) {
    if (m_journal != nullptr && !message.empty())
        m_journal->error(m_comm.comName(), m_comm.devicePath(), message);
}

void CModbusTestDlg::setJournal(journal::Journal* journal) {
    m_journal = journal;
    enableSystemMenuItem(IDM_JOURNAL_FOLDER, m_journal != nullptr && m_journal->enabled());
}

// Before the About entry, which stays last.
void CModbusTestDlg::addJournalMenuEntry() {
    appendSystemMenuItem(IDM_JOURNAL_FOLDER, "Open journal folder");
    enableSystemMenuItem(IDM_JOURNAL_FOLDER, m_journal != nullptr && m_journal->enabled());
}

void CModbusTestDlg::openJournalFolder() {
    if (m_journal == nullptr || !m_journal->enabled())
        return;
    // Made here if no line has been written yet, so the file manager has something to show.
    (void)m_journal->makeFolder();
    const std::string folder = m_journal->folder();
    // Without a file manager (a bare desktop, no xdg-open) the path is the next best thing.
    if (!openFolder(folder))
        dlg::AfxMessageBox("No program could be started to show the journal folder. It is:\n" +
                           folder);
}
