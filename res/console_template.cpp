// Template 102: the console form.
#include "res/resource.h"
#include "res/templates.h"

namespace res {
namespace {

using dlg::ControlTemplate;
using dlg::IDC_STATIC;
using dlg::Kind;
namespace S = dlg::Style;

// Each label starts a control group; every control with an id is a tab stop.
constexpr std::uint32_t kLabel = S::Group;
// VScroll lets a list longer than its drop-down area be scrolled.
constexpr std::uint32_t kCombo = S::TabStop | S::VScroll;
// Used for the port and coil type lists. In a sorted list an item's index need not be the order in
// which it was added, so a selection there is better read by its text; the other combo boxes keep
// the plain style.
constexpr std::uint32_t kSortedCombo = kCombo | S::Sorted;
// AutoHScroll lets a single-line field take more text than its width shows.
constexpr std::uint32_t kEdit = S::TabStop | S::Border | S::AutoHScroll;
// Multi-line edits wrap and leave Enter to the dialog (no WantReturn).
constexpr std::uint32_t kMultiEdit =
    S::TabStop | S::Border | S::MultiLine | S::AutoVScroll | S::VScroll;
// No button on this form carries DefPushButton, unlike the About box, so the template names no
// default button.
constexpr std::uint32_t kButton = S::TabStop;

// A label's last field is the id of the control it describes, and each id used that way has a row
// of its own; renaming or removing a control means changing both rows. The help row passes 0 in
// that place, only to reach the field after it. Rows do not follow the screen: the data bit
// selector comes after the open button. Combo boxes reach below their group box, the baud list
// from 36 to 143 against a box ending at 55, because in Windows dialog templates a combo box's
// height includes its dropped list.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, Kind::GroupBox, "Communication parameter setting", 7, 7, 486, 48, S::None},
    {IDC_STATIC, Kind::Label, "Serial No:", 13, 24, 41, 8, kLabel, IDC_PORT},
    {IDC_PORT, Kind::ComboBox, "", 65, 21, 38, 58, kSortedCombo},
    {IDC_STATIC, Kind::Label, "Baud rate:", 107, 40, 41, 8, kLabel, IDC_BAUD},
    {IDC_BAUD, Kind::ComboBox, "", 156, 36, 40, 107, kCombo},
    {IDC_STATIC, Kind::Label, "Parity bit:", 13, 39, 45, 8, kLabel, IDC_PARITY},
    {IDC_PARITY, Kind::ComboBox, "", 66, 39, 37, 60, kCombo},
    {IDC_STATIC, Kind::Label, "Stop bit:", 201, 25, 37, 8, kLabel, IDC_STOP_BITS},
    {IDC_STOP_BITS, Kind::ComboBox, "", 243, 23, 33, 58, kCombo},
    {IDC_STATIC, Kind::GroupBox, "Write register", 7, 55, 484, 61, S::None},
    {IDC_STATIC, Kind::GroupBox, "Read register", 8, 161, 345, 53, S::None},
    {IDC_STATIC, Kind::Label, "Register Address:", 13, 68, 73, 8, kLabel, IDC_WRITE_ADDR},
    {IDC_WRITE_ADDR, Kind::Edit, "", 92, 65, 52, 13, kEdit},
    {IDC_STATIC, Kind::Label, "Write Data:", 149, 63, 63, 8, kLabel, IDC_WRITE_DATA},
    {IDC_WRITE_DATA, Kind::Edit, "", 148, 73, 118, 36, kMultiEdit},
    {IDC_WRITE_REGISTER, Kind::PushButton, "Write register", 269, 75, 65, 21, kButton},
    {IDC_STATIC, Kind::Label, "Request", 14, 225, 32, 8, kLabel, IDC_REQUEST},
    {IDC_STATIC, Kind::Label, "Response:", 14, 254, 37, 8, kLabel, IDC_RESPONSE},
    {IDC_STATIC, Kind::Label, "Register Address", 14, 171, 73, 8, kLabel, IDC_READ_ADDR},
    {IDC_READ_ADDR, Kind::Edit, "", 87, 169, 51, 14, kEdit},
    {IDC_READ_REGISTER, Kind::PushButton, "Read register", 263, 168, 64, 20, kButton},
    {IDC_MSCOMM, Kind::Custom, "", 357, 187, 25, 25, S::TabStop},
    {IDC_OPEN_PORT, Kind::PushButton, "Open the serial port", 399, 24, 85, 17, kButton},
    {IDC_STATIC, Kind::Label, "Data bit:", 108, 21, 42, 8, kLabel, IDC_DATA_BITS},
    {IDC_DATA_BITS, Kind::ComboBox, "", 157, 21, 38, 57, kCombo},
    {IDC_CLOSE_PORT, Kind::PushButton, "Close serial port", 289, 25, 85, 17, kButton},
    {IDC_REQUEST, Kind::Edit, "", 60, 221, 326, 18, kMultiEdit},
    {IDC_RESPONSE, Kind::Edit, "", 60, 244, 326, 29, kMultiEdit},
    {IDC_STATIC, Kind::Label, "Read Data", 364, 165, 20, 19, kLabel, IDC_READ_DATA},
    {IDC_READ_DATA, Kind::Edit, "", 399, 163, 71, 143, kMultiEdit},
    {IDC_STATIC, Kind::Label, "Read Number", 146, 171, 46, 8, kLabel, IDC_READ_COUNT},
    {IDC_READ_COUNT, Kind::Edit, "", 201, 168, 53, 14, kEdit},
    {IDC_INFO, Kind::Edit, "", 60, 277, 327, 15, kMultiEdit},
    {IDC_STATIC, Kind::Label, "Coil Type", 146, 190, 41, 8, kLabel, IDC_COIL_TYPE},
    {IDC_COIL_TYPE, Kind::ComboBox, "", 200, 189, 54, 47, kSortedCombo},
    {IDC_STATIC, Kind::Label, "Information", 11, 282, 46, 8, kLabel, IDC_INFO},
    {IDC_STATIC, Kind::Label, "PLC Address:", 15, 136, 54, 8, kLabel, IDC_PLC_ADDR},
    {IDC_PLC_ADDR, Kind::Edit, "", 74, 132, 54, 14, kEdit},
    {IDC_WRITE_PLC_ADDR, Kind::PushButton, "Write PLC Address", 134, 129, 76, 20, kButton},
    {IDC_READ_PLC_ADDR, Kind::PushButton, "Read PLC Address", 219, 129, 75, 20, kButton},
    {IDC_READ_BAUD, Kind::PushButton, "Read Baud rate", 391, 129, 70, 20, kButton},
    {IDC_WRITE_BAUD, Kind::PushButton, "Write Baud rate", 304, 129, 74, 20, kButton},
    {IDC_STATIC, Kind::Label, "Coil Address", 15, 189, 57, 8, kLabel, IDC_COIL_ADDR},
    {IDC_COIL_ADDR, Kind::Edit, "", 87, 187, 51, 14, kEdit},
    {IDC_READ_COIL, Kind::PushButton, "Read Coil", 263, 191, 65, 20, kButton},
    {IDC_STATIC, Kind::Label, "Register number:", 14, 84, 71, 8, kLabel, IDC_REG_COUNT},
    {IDC_REG_COUNT, Kind::Edit, "", 92, 81, 52, 14, kEdit},
    {IDC_STATIC, Kind::GroupBox, "PLC Parameter setting", 7, 118, 482, 43, S::None},
    {IDC_WRITE_WORDS, Kind::CheckBox, "Write words", 16, 98, 56, 10, S::TabStop | S::AutoCheckBox},
    {IDC_CLEAR_DISPLAY, Kind::PushButton, "Clear display", 116, 297, 63, 14, kButton},
    {IDC_HELP_TEXT, Kind::Edit, "", 340, 65, 140, 48, kMultiEdit | S::ReadOnly, 0, "Help"},
};

// The controls reach 493 across (the first group box, 7 + 486) and 311 down (the clear button, 297
// + 14), so the form leaves a margin of 10 and 19; a control placed further out needs a larger
// `cx` or `cy`. In Windows dialog templates these units scale with the font, so another face or
// point size resizes the whole layout. The minimize and maximize boxes rely on SysMenu being set
// as well.
constexpr dlg::DialogTemplate kTemplate{
    .id = IDD_MODBUSTEST_DIALOG,
    .caption = "ModbusRTU Protocol Test",
    .cx = 503,
    .cy = 330,
    .fontFace = "新宋体",
    .pointSize = 9,
    .style =
        S::Caption | S::SysMenu | S::MinimizeBox | S::MaximizeBox | S::ModalFrame | S::AppWindow,
    .controls = kControls,
};

} // namespace

// Hands out the one constant template, which callers share and cannot change.
const dlg::DialogTemplate& ModbusTestDialogTemplate() {
    return kTemplate;
}

} // namespace res
