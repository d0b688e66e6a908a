// The console's start-up state: list contents, selections, the disabled command set, the
// serial control's buffers and the help text.
#include "console/modbus_test_dlg.h"
#include "res/resource.h"
#include "res/strings.h"
#include "link/ports/port_names.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct ListItems {
    int id;
    std::initializer_list<std::string_view> items;
};

// Added in this order; the two sorted lists come out in the same order.
const std::array<ListItems, 6> kInitialItems{{
    {IDC_PORT, {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}},
    {IDC_BAUD, {"1200", "2400", "9600", "19200", "38400", "56000", ""}},
    {IDC_PARITY, {"NONE", "ODD", "EVENT"}},
    {IDC_STOP_BITS, {"1", "2"}},
    {IDC_DATA_BITS, {"8", "7", "6", ""}},
    {IDC_COIL_TYPE, {"01 Code", "02 Code"}},
}};

constexpr std::string_view kHelpText =
    "Write words value the start address from the beginning,separated by commas!For example: "
    "the beginning of the three writes R2 register, R2 write 123, R3 write 12, R4 write "
    "1214,that is: 123,12,1214 other values into the inferior race,and so on!";

constexpr int kFixedPorts = 6; // COM1..COM6 are always there

// COM7 and above as this machine has them, after COM6 in number order (not sorted as text,
// where COM10 would come before COM2); a name already there stays.
void AddFurtherPorts(dlg::ComboBox& ports) {
    for (const std::string& name : FurtherComNames(kFixedPorts)) {
        const int number = ComNumber(name);
        int at = 0;
        while (at < ports.GetCount() && ComNumber(ports.GetLBText(at)) < number)
            ++at;
        if (at == ports.GetCount() || ComNumber(ports.GetLBText(at)) != number)
            ports.InsertString(at, name);
    }
}

// Where each COM name leads on this machine: "COM3: RAVELIN_COM3=/dev/pts/4",
// "COM1: USB adapter /dev/ttyUSB0 = /dev/serial/by-id/... (FTDI ...)", "COM5: no device".
// Looked up as the list drops down, so the start pays nothing and a replugged adapter shows.
void FillPortToolTips(dlg::Dialog& dialog) {
    dlg::ComboBox ports;
    ports.attach(dialog, IDC_PORT);
    AddFurtherPorts(ports);
    int highest = 0;
    for (int i = 0; i < ports.GetCount(); ++i)
        highest = std::max(highest, ComNumber(ports.GetLBText(i)));
    const std::vector<PortTarget> targets = ResolveComPorts(highest);
    for (int i = 0; i < ports.GetCount(); ++i)
        if (const int number = ComNumber(ports.GetLBText(i)); number != 0)
            ports.SetItemToolTip(i, PortToolTip(targets[static_cast<std::size_t>(number - 1)]));
}

// A saved setup's text as the user would give it: the list's item when it has one, else typed.
void PickOrType(dlg::Dialog& dialog, dlg::ComboBox& box, int id, const std::string& text) {
    if (text.empty())
        return;
    for (int i = 0; i < box.GetCount(); ++i)
        if (box.GetLBText(i) == text) {
            box.SetCurSel(i);
            return;
        }
    dialog.setItemText(id, text);
}

} // namespace

// Stands in for the list data a dialog template carries: the lists are filled before the
// first transfer, which is what binds the combo box objects.
void CModbusTestDlg::addInitialListItems() {
    for (const auto& list : kInitialItems) {
        dlg::ComboBox combo;
        combo.attach(*this, list.id);
        for (std::string_view text : list.items)
            combo.AddString(text);
    }
    dlg::ComboBox ports;
    ports.attach(*this, IDC_PORT);
    AddFurtherPorts(ports);
    ports.OnDropDown([this] { FillPortToolTips(*this); });
}

void CModbusTestDlg::selectStartItems() {
    m_cbPort.SetCurSel(0);     // COM1
    m_cbBaud.SetCurSel(2);     // 9600
    m_cbParity.SetCurSel(0);   // NONE
    m_cbDataBits.SetCurSel(0); // 8
    m_cbStopBits.SetCurSel(0); // 1
    m_cbCoilType.SetCurSel(0); // 01 Code
}

void CModbusTestDlg::setStartFields(const StartFields& fields) {
    m_start = fields;
    if (fields.plcAddr)
        m_nPlcAddr = *fields.plcAddr; // shown by the first transfer, as the default is
}

void CModbusTestDlg::fillStartFields() {
    PickOrType(*this, m_cbPort, IDC_PORT, m_start.port);
    PickOrType(*this, m_cbBaud, IDC_BAUD, m_start.baud);
    if (m_start.parity)
        m_cbParity.SetCurSel(*m_start.parity);
    PickOrType(*this, m_cbDataBits, IDC_DATA_BITS, m_start.dataBits);
    PickOrType(*this, m_cbStopBits, IDC_STOP_BITS, m_start.stopBits);
}

bool CModbusTestDlg::OnInitDialog() {
    addInitialListItems();
    dlg::Dialog::OnInitDialog(); // members to controls

    if (dialogTemplate().style & dlg::Style::SysMenu) {
        addCopyMenuEntries();
        addJournalMenuEntry();
        const std::string_view aboutText = res::LoadString(IDS_ABOUTBOX);
        if (!aboutText.empty())
            appendSystemMenuItem(IDM_ABOUTBOX, aboutText);
    }
    // One icon with both images: the window system picks the big or the small one.
    setIcon(IDR_MAINFRAME);

    selectStartItems();
    fillStartFields();
    setChecked(IDC_WRITE_WORDS, false);
    enableCommandSet(false);
    console_comm::SetBufferSizes(m_comm);
    setItemText(IDC_HELP_TEXT, kHelpText);
    return true; // focus to the first tab stop, the port selector
}
