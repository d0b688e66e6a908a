// The console's receive, check and display path under libFuzzer. Reply bytes travel the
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

void BuildRequest(CModbusTestDlgProbe p, const ReplyCase& c) {
    p.sendBuf().fill(0);
    p.exchange() = ExchangeInfo{c.rawInfo[0], c.rawInfo[1], c.rawInfo[2]};
    switch (c.request) {
    case RequestKind::Raw:
        break;
    case RequestKind::Read: {
        static constexpr std::uint8_t kTypes[] = {READ_REGISTERS, READ_COILS, READ_INPUTS};
        const std::uint8_t type = kTypes[c.requestType % 3];
        const std::int32_t start =
            ParseHex(type == READ_REGISTERS ? c.readAddrText : c.coilAddrText);
        ModbusRtuProcess(MODE_BUILD_READ, c.plcAddr, type, start, c.readCount, 1, p.sendBuf(),
                         p.recvBuf(), p.exchange(), p.result());
        break;
    }
    case RequestKind::ParamRead: {
        const bool baud = (c.requestType & 1) != 0;
        ModbusRtuProcess(MODE_BUILD_READ, baud ? c.plcAddr : 0, READ_REGISTERS,
                         baud ? kBaudRegister : kPlcAddrRegister, 1, 1, p.sendBuf(), p.recvBuf(),
                         p.exchange(), p.result());
        break;
    }
    case RequestKind::SingleWrite:
        ModbusRtuProcess(MODE_BUILD_WRITE, c.plcAddr, c.requestType % 4, c.start, 1, c.writeValue,
                         p.sendBuf(), p.recvBuf(), p.exchange(), p.result());
        break;
    case RequestKind::MultiWrite:
        for (std::size_t i = 0; i < p.values().size(); ++i)
            p.values()[i] = c.writeValue + static_cast<std::int32_t>(i);
        BuildWriteRegisters(c.plcAddr, c.start, c.writeQuantity, p.values(), p.sendBuf(),
                            p.exchange());
        break;
    }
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
    p.operation() = c.operation;
    p.isRead() = c.isRead;
    p.readCoil() = c.readCoil;
    p.readRegister() = c.readRegister;
    p.readBaud() = c.readBaud;
    p.readPlcAddr() = c.readPlcAddr;
    p.result().fill(c.resultFill);
    BuildRequest(p, c);
}

void CheckVerdict(CModbusTestDlgProbe p, const ReplyCase& c) {
    const std::size_t taken = std::min(c.early.size(), std::size_t{1024});
    const std::string shown = SpacedHex(c.early, taken);
    if (p.responseDropped() > 0)
        Check(p.response().rfind(shown, 0) == 0, "Response does not begin with the bytes taken");
    else
        Check(p.response() == shown, "Response is not the bytes taken");
    Check(p.dlg.itemText(IDC_RESPONSE) == p.response(), "Response field differs from its member");
    Check(!p.isRead(), "m_bIsRead still set");
    const std::uint8_t status = c.early.empty() ? STATUS_NO_RESPONSE : p.result()[0];
    Check(p.status() == status, "status is not the check's verdict");
    Check(p.info() == ExpectedInfo(status), "Information text does not match the status");
    Check(p.dlg.itemText(IDC_INFO) == p.info(), "Information field differs from its member");

    // One pending flag is consumed per result display, in priority order.
    bool coil = c.readCoil, reg = c.readRegister, baud = c.readBaud, plc = c.readPlcAddr;
    if (c.isRead) {
        bool* first = coil ? &coil : reg ? &reg : baud ? &baud : plc ? &plc : nullptr;
        if (first)
            *first = false;
    }
    Check(p.readCoil() == coil && p.readRegister() == reg && p.readBaud() == baud &&
              p.readPlcAddr() == plc,
          "pending read flags not consumed in their order");
    if (!c.isRead) {
        Check(p.readData().empty(), "Read Data written without a pending read");
        return;
    }
    Check(CountLines(p.readData()) <= p.readCount(), "more value lines than Read Number");
    if (!c.readCoil && !c.readRegister && !c.readBaud && c.readPlcAddr)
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

    g_rig.pty->writeMaster(c.early);
    WaitQueued(c.early.size());
    CModbusTestDlgProbe{d}.receiveAndEvaluate();
    CheckVerdict({d}, c);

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
