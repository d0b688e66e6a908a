// The cycle every command ends in: show and send the request, wait, take the reply, judge it
// against the request through the transaction core and show what came of it.
#include "exchange/transaction.h"

#include "console/modbus_test_dlg.h"
#include "exchange/echo.h"
#include "exchange/outcome_text.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "hex/hex_text.h"
#include "link/serial_error.h"
#include "loop/event_loop.h"
#include "res/resource.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

namespace {

constexpr const char* kSharedLineNote =
    "More than one device may have answered: Read PLC Address needs a single controller on "
    "the line.";

// Read PLC Address goes to every device: a CRC error or more bytes than one reply are what
// two controllers answering at once leave.
bool ManyMayHaveAnswered(const exchange::Request& request, const exchange::Frame& frame,
                         exchange::Status status, std::size_t received) {
    const bool plcAddressRead = request.station == 0 &&
                                request.function == protocol::Function::ReadHoldingRegisters &&
                                request.address == kPlcAddrRegister;
    return plcAddressRead &&
           (status == exchange::Status::CrcError || received > frame.info.expectedLength);
}

} // namespace

// The console's line for the transaction engine: its serial control. The Request shows before
// the wait, and the form is read after it, before Input.
struct CModbusTestDlg::CommLine : exchange::Line {
    CModbusTestDlg& dlg;
    std::string lostMessage;

    explicit CommLine(CModbusTestDlg& d) : dlg(d) {}

    void send(std::span<const std::uint8_t> frame) override {
        dlg.m_comm.SetInBufferCount(0);
        for (const std::uint8_t byte : frame)
            dlg.m_strRequest += FormatHexByteSpaced(byte);
        dlg.m_comm.SetOutput(std::vector<std::uint8_t>(frame.begin(), frame.end()));
        dlg.UpdateData(false);
        // The wait blocks painting: put the Request text on screen first.
        dlg.redrawNow();
    }

    bool pull(std::vector<std::uint8_t>& into, Clock::time_point until) override {
        dlg.UpdateData(true);
        try {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() > 0)
                dlg.m_comm.WaitForInput(static_cast<int>(left.count()));
            const std::vector<std::uint8_t> input = dlg.m_comm.GetInput();
            into.insert(into.end(), input.begin(), input.end());
        } catch (const SerialError& error) {
            lostMessage = error.what();
            return false;
        }
        return true;
    }

    std::string lost() const override { return lostMessage; }
    bool framesReplies() const override { return dlg.m_comm.framesReplies(); }
};

void CModbusTestDlg::TransmitFrame() {
    // From the Output to the verdict the receive store is this transaction's: a receive
    // event in a prompt inside the evaluation would write into the reply under check.
    struct Hold {
        CModbusTestDlg& dlg;
        explicit Hold(CModbusTestDlg& d) : dlg(d) { ++dlg.m_nCommEventHolds; }
        ~Hold() { dlg.releaseCommEvent(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    } hold(*this);
    m_strRequest.clear();
    CommLine line(*this);
    m_transaction = exchange::Transact(line, m_request, m_frame, replyWait());
    ReceiveAndEvaluate();
}

exchange::Wait CModbusTestDlg::replyWait() const {
    exchange::Wait wait;
    wait.kind = exchange::Wait::Kind::Fixed;
    wait.time = m_replyWait;
    wait.lineEchoes = lineEchoes();
    wait.learnsEcho = true;
    return wait;
}

void CModbusTestDlg::ReceiveAndEvaluate() {
    if (m_transaction.end == exchange::Transaction::End::Lost) {
        journalLostTransaction();
        throw SerialError(m_transaction.lostMessage);
    }
    m_strResponse.clear();
    // Said once: the verdicts after it are judged without the echo.
    const bool learned = m_transaction.echoSeen;
    m_bEchoLearned = m_bEchoLearned || learned;
    // The echo on a line of its own; the store and the hex below hold the reply alone.
    const std::span<const std::uint8_t> echo = m_transaction.echo();
    const std::span<const std::uint8_t> reply = m_transaction.reply();
    if (!echo.empty())
        m_strResponse = exchange::EchoLine(echo);
    exchange::TakeIntoStore(m_recvBuf, reply);
    // A framed reply (Modbus TCP) is shown as the same reply on a line.
    const std::vector<std::uint8_t> shown = m_transaction.outcome.framed
                                                ? exchange::FramedAsRtu(reply)
                                                : std::vector(reply.begin(), reply.end());
    m_response.append(shown, m_comm.takeDroppedCount());
    UpdateData(false);
    EvaluateResponse();
    if (m_pending != nullptr && m_pending->showsReadData)
        ShowReadResult();
    ShowStatus();
    if (learned) {
        m_strInfo = std::string(exchange::kEchoLearnedNote) + "\r\n" + m_strInfo;
        UpdateData(false);
    }
    if (ManyMayHaveAnswered(m_request, m_frame, m_outcome.status, shown.size())) {
        m_strInfo += std::string(kSharedLineNote) + "\r\n";
        UpdateData(false);
    }
    clearPending();
}

// The engine judged the reply against the request as it took it in.
void CModbusTestDlg::EvaluateResponse() {
    UpdateData(true);
    m_outcome = std::move(m_transaction.outcome);
    UpdateData(false);
}

void CModbusTestDlg::ShowReadResult() {
    UpdateData(true);
    m_strReadData = exchange::ReadDataText(m_request, m_outcome);
    UpdateData(false);
}

void CModbusTestDlg::ShowStatus() {
    m_nStatus = protocol::Code(m_outcome.status);
    m_strInfo = exchange::StatusText(m_outcome.status);
    // Said once, under the verdict: what came from other stations before the reply.
    if (std::string note = exchange::PassedOverNote(m_outcome.passedOver); !note.empty()) {
        note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
        m_strInfo += note + "\r\n";
    }
    UpdateData(false);
    journalTransaction();
}

void CModbusTestDlg::releaseCommEvent() {
    if (--m_nCommEventHolds > 0 || !m_bCommEventHeld)
        return;
    m_bCommEventHeld = false;
    loop::Post([alive = std::weak_ptr<CModbusTestDlg*>(m_alive)] {
        if (const std::shared_ptr<CModbusTestDlg*> self = alive.lock())
            (*self)->dispatch([console = *self] { console->OnCommEvent(); });
    });
}

void CModbusTestDlg::OnCommEvent() {
    if (m_nCommEventHolds > 0) {
        m_bCommEventHeld = true; // delivered once the verdict is written
        return;
    }
    if (m_comm.GetCommEvent() != comEvReceive)
        return;
    const std::vector<std::uint8_t> input = m_comm.GetInput();
    std::copy_n(input.begin(), std::min(input.size(), m_recvBuf.size()), m_recvBuf.begin());
    const std::size_t unchanged = m_response.append(input, m_comm.takeDroppedCount());
    // Only the Response field: a full write-back would wipe what the user typed since.
    setItemTextFrom(IDC_RESPONSE, m_strResponse, unchanged);
    // The journal keeps what the Response shows: a device that never stops sending fills
    // neither the field nor the disk.
    const auto shownEnd = input.begin() + static_cast<std::ptrdiff_t>(m_response.lastShown());
    journalLateBytes(std::vector<std::uint8_t>(input.begin(), shownEnd));
}
