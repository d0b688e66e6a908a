// The console's form state: construction, data exchange, the address-length checks,
// "Clear display" and the system menu.
#include "console/modbus_test_dlg.h"
#include "exchange/echo.h"

#include "hex/narrow_text.h"
#include "dialog/data_exchange.h"
#include "dialog/message_box.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

// Four hexadecimal digits reach FFFF, the highest 16-bit address. The length is what counts, not
// the value: 00010 is already too long.
constexpr std::size_t kMaxAddressLength = 4;

} // namespace

// Binding comes in the body, when the base dialog and m_comm already exist. The echo setting from
// the environment is only a start value, which setLineEchoes can replace.
CModbusTestDlg::CModbusTestDlg()
    : dlg::Dialog(res::ModbusTestDialogTemplate()), m_bEchoOption(exchange::EchoFromEnvironment()) {
    bindHandlers();
}

// Serves both directions: UpdateData(true) brings the controls into the members, UpdateData(false)
// puts the members back. The first run, from OnInitDialog, also binds the combo boxes, so
// selections can be set only after it.
void CModbusTestDlg::DoDataExchange(dlg::DataExchange& dx) {
    dlg::Dialog::DoDataExchange(dx);
    dlg::DDX_Control(dx, IDC_COIL_TYPE, m_cbCoilType);
    dlg::DDX_Control(dx, IDC_READ_REGISTER, m_btnReadRegister);
    dlg::DDX_Control(dx, IDC_WRITE_REGISTER, m_btnWriteRegister);
    dlg::DDX_Control(dx, IDC_OPEN_PORT, m_btnOpenPort);
    dlg::DDX_Control(dx, IDC_DATA_BITS, m_cbDataBits);
    dlg::DDX_Control(dx, IDC_STOP_BITS, m_cbStopBits);
    dlg::DDX_Control(dx, IDC_PORT, m_cbPort);
    dlg::DDX_Control(dx, IDC_PARITY, m_cbParity);
    dlg::DDX_Control(dx, IDC_BAUD, m_cbBaud);
    dlg::DDX_Text(dx, IDC_READ_ADDR, m_strReadAddr);
    dlg::DDX_Text(dx, IDC_WRITE_ADDR, m_strWriteAddr);
    dlg::DDX_Text(dx, IDC_WRITE_DATA, m_strWriteData);
    dlg::DDX_Text(dx, IDC_RESPONSE, m_strResponse);
    dlg::DDX_Text(dx, IDC_REQUEST, m_strRequest);
    dlg::DDX_Text(dx, IDC_READ_DATA, m_strReadData);
    dlg::DDX_Text(dx, IDC_READ_COUNT, m_nReadCount);
    // A reply with 112 registers takes 3 + 224 + 2 = 229 bytes, well within the 1024-byte store.
    dlg::DDV_MinMaxByte(dx, m_nReadCount, 1, 112);
    dlg::DDX_Text(dx, IDC_INFO, m_strInfo);
    dlg::DDX_Text(dx, IDC_PLC_ADDR, m_nPlcAddr);
    dlg::DDX_Text(dx, IDC_COIL_ADDR, m_strCoilAddr);
    dlg::DDX_Text(dx, IDC_REG_COUNT, m_nRegCount);
    // m_values has kMaxWriteRegisters elements, so a count within this range fits it.
    dlg::DDV_MinMaxInt(dx, m_nRegCount, 1, kMaxWriteRegisters);
}

// Runs at each change of the text and only warns: the long address stays in the field.
void CModbusTestDlg::OnChangeWriteAddr() {
    UpdateData(true);
    if (NarrowLength(m_strWriteAddr) > kMaxAddressLength)
        dlg::AfxMessageBox("address error!");
    // Puts every member back: a number field not in plain decimal form is rewritten.
    UpdateData(false);
}

// Unlike the write address, nothing is put back into the controls here.
void CModbusTestDlg::OnChangeReadAddr() {
    UpdateData(true);
    if (NarrowLength(m_strReadAddr) > kMaxAddressLength)
        dlg::AfxMessageBox("Please enter a legitimate address!");
}

// Empties the controls, not the members behind them. A caller must clear those too, as
// startCommand does, or read the form again, as SendRequest does, before the next
// UpdateData(false), which would bring the old text back.
void CModbusTestDlg::ClearDisplays() {
    setItemText(IDC_REQUEST, "");
    setItemText(IDC_RESPONSE, "");
    setItemText(IDC_INFO, "");
    setItemText(IDC_READ_DATA, "");
    // The transaction that follows blocks this thread: show the empty fields first.
    redrawNow();
}

void CModbusTestDlg::OnSysCommand(int commandId) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0x0013
    // still matches 0x0010. Entry ids must therefore be multiples of 0x10.
    if ((commandId & 0xFFF0) == IDM_ABOUTBOX) {
        if (m_showAbout)
            m_showAbout();
    } else if ((commandId & 0xFFF0) == IDM_JOURNAL_FOLDER) {
        openJournalFolder();
    } else if ((commandId & 0xFFF0) == IDM_COPY_CLI) {
        copyToClipboard(cliCommandText());
    } else if ((commandId & 0xFFF0) == IDM_COPY_FRAMES) {
        copyToClipboard(requestAndResponseText());
    } else {
        // Passed on unmasked, so the system's own entries, such as Move and Close, reach the base
        // dialog.
        dlg::Dialog::OnSysCommand(commandId);
    }
}
