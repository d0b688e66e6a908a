// The console's receive, judging and display path under libFuzzer. Reply bytes travel the
// real way: into a pseudo-terminal's master end, out of the console's own serial control in
// ReceiveAndEvaluate; what comes after it (or did not fit one read) through receive events
// and OnCommEvent. Each run sets the pending state a command would have left first.
#include "hex/hex_text.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "fuzz/console/reply_case.h"
#include "res/resource.h"
#include "tests/support/console_probe.h"
#include "tests/support/pty_pair.h"

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <string>

using fuzz_console::ReplyCase;
using fuzz_console::RequestKind;

namespace {

void Check(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_console: %s\n", what);
    std::abort();
}

// The Response as the console lays it out: "%02X " per byte, a line break after every
// 1024 bytes (one read of Input).
std::string SpacedHex(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
        if (i > 0 && i % 1024 == 0)
            out += "\r\n";
        out += FormatHexByteSpaced(bytes[i]);
    }
    return out;
}

const char* ExpectedInfo(std::uint8_t status) {
    switch (status) {
    case STATUS_EXCEPTION:
        return "Function returns an Error Code!\r\n";
    case STATUS_CRC_ERROR:
        return "CRC checksum error!\r\n";
    case STATUS_CORRECT:
        return "Correct!\r\n";
    case protocol::Code(protocol::Status::Mismatch):
        return "Reply does not match the request!\r\n";
    default:
        return "Error! No Respond!\r\n";
    }
}

std::size_t CountLines(const std::string& text) {
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

struct Rig {
    ravelin_test::PtyPair* pty = nullptr;
    CModbusTestDlg* dlg = nullptr;
};
Rig g_rig;

// Spins until `count` bytes the master wrote are queued at the slave side.
void WaitQueued(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (g_rig.pty->slaveQueued() < count) {
        Check(std::chrono::steady_clock::now() < deadline, "bytes written never reached the slave");
        sched_yield();
    }
}

// A function code as the case gives it; 0 has no builder.
protocol::Function Function(int code) {
    return static_cast<protocol::Function>(code);
}

// The request a command would have sent, as the case describes it.
exchange::Request MakeRequest(const ReplyCase& c) {
    exchange::Request r;
    r.station = c.plcAddr;
    r.count = c.readCount;
    switch (c.request) {
    case RequestKind::Raw: {
        // By operation code: 3 reads registers, 4 coils, 5 writes; anything else has no builder.
        r.function = Function(c.operation == 3   ? 0x03
                              : c.operation == 4 ? 0x01
                              : c.operation == 5 ? 0x06
                                                 : 0);
        r.address = c.start;
        r.values = {c.writeValue};
        break;
    }
    case RequestKind::Read: {
        static constexpr std::uint8_t kFunctions[] = {0x03, 0x01, 0x02};
        r.function = Function(kFunctions[c.requestType % 3]);
        r.address = ParseHex(r.function == Function(0x03) ? c.readAddrText : c.coilAddrText);
        break;
    }
    case RequestKind::ParamRead: {
        const bool baud = (c.requestType & 1) != 0;
        r.function = Function(0x03);
        r.station = baud ? c.plcAddr : 0;
        r.address = baud ? kBaudRegister : kPlcAddrRegister;
        r.count = 1;
        r.display = baud ? exchange::Display::Baud : exchange::Display::PlcAddr;
        break;
    }
    case RequestKind::SingleWrite:
        // Write types 1 (coil) and 2 (register); 0 and 3 build nothing.
        r.function = Function(c.requestType % 4 == 1   ? 0x05
                              : c.requestType % 4 == 2 ? 0x06
                                                       : 0);
        r.address = c.start;
        r.count = 1;
        r.values = {c.writeValue};
        break;
    case RequestKind::MultiWrite:
        r.function = Function(0x10);
        r.address = c.start;
        r.count = c.writeQuantity;
        for (unsigned i = 0; i < kMaxWriteRegisters; ++i)
            r.values.push_back(c.writeValue + static_cast<std::int32_t>(i));
        break;
    }
    return r;
}

// The read whose Read Data is pending, by the first flag the case sets; none for a write.
const ConsoleCommand* PendingRow(const ReplyCase& c) {
    if (!c.isRead)
        return nullptr;
    const int id = c.readCoil       ? IDC_READ_COIL
                   : c.readRegister ? IDC_READ_REGISTER
                   : c.readBaud     ? IDC_READ_BAUD
                   : c.readPlcAddr  ? IDC_READ_PLC_ADDR
                                    : 0;
    return CModbusTestDlg::FindCommand(id);
}

// Sets the pending state a command would have left.
void Prepare(CModbusTestDlgProbe p, const ReplyCase& c) {
    // The form is read first in ReceiveAndEvaluate: the texts must say what the members do.
    p.dlg.setItemText(IDC_READ_COUNT, c.readCountText);
    p.dlg.setItemText(IDC_PLC_ADDR, std::to_string(c.plcAddr));
    p.dlg.setItemText(IDC_COIL_ADDR, c.coilAddrText);
    p.dlg.setItemText(IDC_READ_ADDR, c.readAddrText);
    p.dlg.setItemText(IDC_READ_DATA, "");
    p.readCount() = c.readCount;
    p.plcAddr() = c.plcAddr;
    p.coilAddr() = c.coilAddrText;
    p.readAddr() = c.readAddrText;
    p.readData().clear();
    p.sentRequest() = MakeRequest(c);
    p.frame() = exchange::BuildFrame(p.sentRequest());
    p.pending() = PendingRow(c);
}

void CheckVerdict(CModbusTestDlgProbe p, const ReplyCase& c, const ConsoleCommand* pending) {
    const std::size_t taken = std::min(c.early.size(), std::size_t{1024});
    const std::string shown = SpacedHex(c.early, taken);
    if (p.responseDropped() > 0)
        Check(p.response().rfind(shown, 0) == 0, "Response does not begin with the bytes taken");
    else
        Check(p.response() == shown, "Response is not the bytes taken");
    Check(p.dlg.itemText(IDC_RESPONSE) == p.response(), "Response field differs from its member");
    Check(!p.anyPending(), "a command still pending after its verdict");
    if (c.early.empty())
        Check(p.status() == STATUS_NO_RESPONSE, "no bytes but not no response");
    Check(p.status() == protocol::Code(p.outcome().status), "status is not the outcome's");
    // Under the verdict, once, what came from other stations before the reply.
    Check(p.info().rfind(ExpectedInfo(p.status()), 0) == 0,
          "Information text does not match the status");
    // A broadcast read of the station address may add, last, what a garbled reply may mean.
    constexpr std::string_view kShared = "More than one device may have answered: Read PLC "
                                         "Address needs a single controller on the line.\r\n";
    std::string_view info = p.info();
    if (info.ends_with(kShared))
        info.remove_suffix(kShared.size());
    Check(p.outcome().passedOver.empty() ==
              (info.size() == std::string(ExpectedInfo(p.status())).size()),
          "Information says more or less than the frames passed over");
    Check(p.dlg.itemText(IDC_INFO) == p.info(), "Information field differs from its member");
    if (p.status() == STATUS_CORRECT)
        Check(ReplyMatchesRequest(p.frame().sent(), p.outcome().response),
              "correct but the reply does not answer the request");
    if (pending == nullptr) {
        Check(p.readData().empty(), "Read Data written without a pending read");
        return;
    }
    Check(CountLines(p.readData()) <= p.readCount(), "more value lines than Read Number");
    if (p.sentRequest().display == exchange::Display::PlcAddr)
        Check(p.readData().rfind("PLCAddr: ", 0) == 0, "PLC address line lost its label");
}

// Runs the event loop until Response has grown to `expected`'s length (or a deadline).
void DrainEvents(const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (CModbusTestDlgProbe{*g_rig.dlg}.response().size() < expected.size() &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
}

} // namespace

// fontconfig keeps its caches until exit without freeing them; nothing of ours is hidden.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_console";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
    g_rig.pty = new ravelin_test::PtyPair;
    setenv("RAVELIN_COM1", g_rig.pty->slavePath().c_str(), 1);
    // Read Number prompts and serial errors: counted away, never a blocking box.
    dlg::SetMessageBoxHook([](const dlg::MessageBoxRequest& box) {
        // Read Number prompts are expected; anything else (a serial error) is a finding.
        // So is the read address field's length prompt, raised by setting its text.
        if (box.text.rfind("Please enter an integer", 0) != 0 &&
            box.text != "Please enter a legitimate address!") {
            std::fprintf(stderr, "fuzz_console: message box \"%s\"\n", box.text.c_str());
            std::abort();
        }
        return 1;
    });
    g_rig.dlg = new CModbusTestDlg;
    g_rig.dlg->setReplyWaitForTesting(std::chrono::milliseconds(0));
    g_rig.dlg->Create();
    g_rig.dlg->OnOpenPort(); // COM1, selected at start
    Check(g_rig.dlg->comm().GetPortOpen(), "COM1 did not open on the pseudo-terminal");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CModbusTestDlg& d = *g_rig.dlg;
    const ReplyCase c = fuzz_console::DecodeReplyCase(data, size);
    // Stale events first, then nothing left on the line, as TransmitFrame leaves it.
    QCoreApplication::processEvents();
    d.comm().SetInBufferCount(0);
    Prepare({d}, c);
    const ConsoleCommand* pending = CModbusTestDlgProbe{d}.pending();

    g_rig.pty->writeMaster(c.early);
    WaitQueued(c.early.size());
    CModbusTestDlgProbe{d}.receiveAndEvaluate();
    CheckVerdict({d}, c, pending);

    // What did not fit one read reaches OnCommEvent from the event loop, then what came late:
    // for inputs of odd size the late bytes reach the line while that event is still queued,
    // as on a line that delivers in pieces.
    const bool lateDuringEvent = (size & 1) != 0;
    if (!lateDuringEvent)
        DrainEvents(SpacedHex(c.early, c.early.size()));
    g_rig.pty->writeMaster(c.late);
    WaitQueued(c.late.size());
    std::vector<std::uint8_t> all = c.early;
    all.insert(all.end(), c.late.begin(), c.late.end());
    const std::string expected = SpacedHex(all, all.size());
    DrainEvents(expected);
    // Bytes the serial component could not hold are counted, not shown: nothing to compare.
    if (CModbusTestDlgProbe{d}.responseDropped() > 0)
        return 0;
    Check(CModbusTestDlgProbe{d}.response() == expected, "receive events lost or reordered bytes");
    Check(d.itemText(IDC_RESPONSE) == expected, "Response field lags behind the receive events");
    // A receive event with nothing to take changes nothing.
    d.OnCommEvent();
    Check(CModbusTestDlgProbe{d}.response() == expected, "an empty receive event changed Response");
    return 0;
}
