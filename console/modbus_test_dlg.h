// The console: form state, port connection, the transaction cycle and the seven commands.
#pragma once

#include "comm_control/ms_comm.h"
#include "console/comm_steps.h"
#include "console/start_fields.h"
#include "dialog/controls.h"
#include "dialog/dialog.h"
#include "exchange/outcome.h"
#include "exchange/transaction.h"
#include "hex/response_text.h"
#include "journal/journal_lines.h"
#include "protocol/modbus_rtu.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct CModbusTestDlgProbe; // tests read and set members through it
class CModbusTestDlg;

// Where a command's request takes its parts from: the form fields it reads, or fixed values.
struct CommandRequest {
    enum class Data {
        None,      // a read
        FirstFour, // Write Data's first four narrow characters, one value
        WholeText, // the whole Write Data text, one value
        PlcAddr,   // the PLC Address field, one value
    };
    // The Coil Type selector's function, 0x01 ("01 Code") or 0x02: a row's `function`.
    static constexpr protocol::Function kByCoilType{};

    protocol::Function function;
    bool wordsBox;  // "Write words" ticked: function 0x10 with Register Number values from
                    // the comma list of Write Data
    bool station0;  // the broadcast address; else the PLC Address field
    std::string CModbusTestDlg::*address; // a hexadecimal address field; nullptr: `fixed`
    std::int32_t fixed;                   // the parameter register
    bool readNumber;                      // Read Number items; else one
    Data data;
    exchange::Display display;
};

// One row per control the console handles. Binding, enabling the command set, each
// command's request and how its reply is shown are all read from the table, and the tests
// iterate the same rows.
struct ConsoleCommand {
    enum class Event { Clicked, TextChanged };
    // What a command does before its request: a form command clears the displays and reads
    // the form first; a parameter command goes straight to its request.
    enum class Start { None, Form, Parameter };
    const char* name;
    int id;
    Event event;
    void (CModbusTestDlg::*handler)(); // nullptr: a command that runs its row
    bool inCommandSet;                 // enabled only while the port is open
    Start start;
    CommandRequest request; // for a row of the command set
    bool showsReadData;     // a read: its reply is shown in Read Data
};

namespace journal {
class Journal;
}

class CModbusTestDlg : public dlg::Dialog {
    friend struct CModbusTestDlgProbe;

public:
    CModbusTestDlg();

    // The fixed wait between a request and the read of its reply.
    static constexpr std::chrono::milliseconds kReplyWait{2000};
    // The store holds one whole read of Input, so a 112-register reply fits.
    static_assert(exchange::kStoreSize == console_comm::kInBufferSize);
    static constexpr int IDM_ABOUTBOX = 0x0010;
    static constexpr int IDM_JOURNAL_FOLDER = 0x0020;
    static constexpr int IDM_COPY_CLI = 0x0030;
    static constexpr int IDM_COPY_FRAMES = 0x0040;

    static std::span<const ConsoleCommand> Commands();
    static const ConsoleCommand* FindCommand(int id);

    // Test seam: shortens the wait; the program never calls it.
    void setReplyWaitForTesting(std::chrono::milliseconds wait) { m_replyWait = wait; }
    // The fixed wait the program was given (--wait), in place of kReplyWait.
    void setReplyWait(std::chrono::milliseconds wait) { m_replyWait = wait; }
    std::chrono::milliseconds replyWaitTime() const { return m_replyWait; }
    // What the system menu's copies put on the clipboard; empty before the first command (and
    // the command line for a request no ravelin-cli command sends).
    std::string cliCommandText() const;
    std::string requestAndResponseText() const;
    CMSComm& comm() { return m_comm; }
    // What the About entry of the system menu runs; its box is owned by the active dialog,
    // the console. The shell above supplies it; without one the entry does nothing.
    void setAboutBox(std::function<void()> show) { m_showAbout = std::move(show); }
    // Where transactions and port events are written; none: nothing is written and "Open
    // journal folder" is disabled.
    void setJournal(journal::Journal* journal);
    // The line returns what is sent (--echo, RAVELIN_ECHO=1): the echo is taken off each
    // reply. Without it the console learns it from a read, until the port closes.
    void setLineEchoes(bool echoes) { m_bEchoOption = echoes; }
    // The RS-485 direction every open asks for (--rs485); Information says what is in force.
    void setRs485(Rs485Mode mode) { m_comm.SetRs485(mode); }
    // The fields a saved setup fills as the console opens; before Create or DoModal.
    void setStartFields(const StartFields& fields);

    // Handlers, bound in the constructor.
    void OnOpenPort();
    void OnClosePort();
    void OnPortLost(const std::string& message);
    void OnWriteRegister();
    void OnWritePlcAddr();
    void OnWriteBaud();
    void OnReadRegister();
    void OnReadCoil();
    void OnReadPlcAddr();
    void OnReadBaud();
    void OnChangeWriteAddr();
    void OnChangeReadAddr();
    void ClearDisplays();
    void OnCommEvent();

protected:
    void DoDataExchange(dlg::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnSysCommand(int commandId) override;
    void OnHandlerError(const std::exception& error) override;

private:
    void bindHandlers();
    void addInitialListItems();
    void selectStartItems();
    void fillStartFields();
    void enableCommandSet(bool enable);
    void clearPending();

    void runCommand(int id);
    void SendRequest();
    std::optional<exchange::Request> makeRequest(const ConsoleCommand& row);
    std::vector<std::int32_t> parseWriteValues();
    void TransmitFrame();
    void ReceiveAndEvaluate();
    void EvaluateResponse();
    void ShowStatus();
    void ShowReadResult();
    void releaseCommEvent();
    bool lineEchoes() const { return (m_bEchoOption && !m_bNetworkLine) || m_bEchoLearned; }
    // The fixed wait of every command, with what is known of the line's echo.
    exchange::Wait replyWait() const;
    struct CommLine;
    // The journal's side of a command: the verdict, late bytes, port events.
    void journalTransaction();
    void journalLostTransaction();
    void journalLateBytes(const std::vector<std::uint8_t>& bytes);
    // Writes an open or a close line where the port's state differs from the journal's last.
    void journalPortState();
    void journalPortError(const std::string& message);
    // Lines of the journal lost, or written again after a loss: said in Information too.
    void showJournalNotice();
    void addJournalMenuEntry();
    void addCopyMenuEntries();
    // The command being sent, with its port and settings, for the copies.
    void rememberCommand();
    void copyToClipboard(const std::string& text);
    void openJournalFolder();
    void startCommand();

    // Members in the declaration order of the form.
    dlg::ComboBox m_cbCoilType;
    dlg::Button m_btnReadRegister;
    dlg::Button m_btnWriteRegister;
    dlg::Button m_btnOpenPort;
    dlg::ComboBox m_cbDataBits;
    dlg::ComboBox m_cbStopBits;
    dlg::ComboBox m_cbPort;
    dlg::ComboBox m_cbParity;
    dlg::ComboBox m_cbBaud;
    std::string m_strReadAddr = "0";
    std::string m_strWriteAddr = "0";
    std::string m_strWriteData = "1234,5678";
    CMSComm m_comm;
    std::string m_strResponse;
    std::string m_strRequest;
    std::string m_strReadData;
    std::uint8_t m_nReadCount = 1;
    std::string m_strInfo;
    std::uint8_t m_nPlcAddr = 1;
    std::string m_strCoilAddr = "0";
    std::int32_t m_nRegCount = 1;
    exchange::Frame m_frame;     // the request as sent
    exchange::Store m_recvBuf{}; // the receive store
    std::array<std::int32_t, kMaxWriteRegisters> m_values{};
    std::uint8_t m_nStatus = 0;
    // The command whose transaction runs, up to its verdict; a read stays pending until its
    // Read Data is shown, a write only until its request is built.
    const ConsoleCommand* m_pending = nullptr;
    exchange::Request m_request;         // what the transaction asked
    exchange::Outcome m_outcome;         // and what came of it
    exchange::Transaction m_transaction; // the last one, as the engine left it

    int m_nCommEventHolds = 0; // transactions running: receive events wait for the verdict
    bool m_bCommEventHeld = false;
    ResponseText m_response{m_strResponse};
    journal::Journal* m_journal = nullptr;
    std::string m_journalId; // the last transaction's, for its late bytes
    std::optional<std::pair<std::string, std::string>> m_journaledPort; // COM name, device
    std::chrono::milliseconds m_replyWait = kReplyWait;
    std::function<void()> m_showAbout;
    bool m_bEchoOption = false;  // said by the command line or the environment
    bool m_bEchoLearned = false; // seen on this port since it opened
    bool m_bNetworkLine = false; // the open port leads to a server: the option does not apply
    StartFields m_start; // of a saved setup; empty: the start-up state alone
    bool m_bSentAny = false;             // a command has been sent since the start
    std::vector<std::string> m_cliWords; // the last one as ravelin-cli's words; empty: none
    // Held while the console lives: a call it queued finds it gone and does nothing.
    std::shared_ptr<CModbusTestDlg*> m_alive = std::make_shared<CModbusTestDlg*>(this);
};
