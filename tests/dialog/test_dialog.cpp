/*
 * Builds the form the dialog tests share and records what its handlers saw. A constexpr table of
 * controls feeds one template, and each TestDialog is made from it. The data exchange ties control
 * ids to the form's fields, while the overridden handlers note their calls before or in place of
 * the base behaviour. MessageRecorder takes over the message box hook, so a test can read what
 * would have been shown, and it must outlive every box the test raises.
 */
#include "tests/dialog/test_dialog.h"

namespace dlgtest {

using dlg::ControlTemplate;
using dlg::Kind;
namespace S = dlg::Style;

namespace {

constexpr std::uint32_t kEdit = S::Border | S::TabStop | S::AutoHScroll;
constexpr std::uint32_t kMultiLine =
    S::Border | S::TabStop | S::MultiLine | S::AutoVScroll | S::VScroll;

// In a label's row the last number is the id of the control the label stands beside. Group box and
// labels all share IDC_STATIC, so only the other rows can be told apart by id.
constexpr ControlTemplate kControls[] = {
    {dlg::IDC_STATIC, Kind::GroupBox, "Settings", 4, 4, 232, 120, S::None},
    {dlg::IDC_STATIC, Kind::Label, "&Name:", 10, 16, 40, 8, S::None, IDC_NAME},
    {IDC_NAME, Kind::Edit, "", 60, 14, 60, 13, kEdit},
    {dlg::IDC_STATIC, Kind::Label, "Count:", 10, 32, 40, 8, S::None, IDC_COUNT},
    {IDC_COUNT, Kind::Edit, "", 60, 30, 40, 13, kEdit},
    {dlg::IDC_STATIC, Kind::Label, "Quantity:", 10, 48, 40, 8, S::None, IDC_QUANTITY},
    {IDC_QUANTITY, Kind::Edit, "", 60, 46, 40, 13, kEdit},
    {dlg::IDC_STATIC, Kind::Label, "Station:", 10, 64, 40, 8, S::None, IDC_STATION},
    {IDC_STATION, Kind::Edit, "", 60, 62, 40, 13, kEdit},
    {dlg::IDC_STATIC, Kind::Label, "Note:", 10, 80, 40, 8, S::None, IDC_NOTE},
    {IDC_NOTE, Kind::Edit, "", 60, 78, 60, 13, kEdit},
    {dlg::IDC_STATIC, Kind::Label, "Data:", 130, 16, 30, 8, S::None, IDC_DATA},
    {IDC_DATA, Kind::Edit, "", 160, 14, 70, 30, kMultiLine},
    {IDC_HELP, Kind::Edit, "", 160, 50, 70, 40, kMultiLine | S::ReadOnly, 0, "Help"},
    {dlg::IDC_STATIC, Kind::Label, "端口:", 10, 132, 40, 8, S::None, IDC_PORT},
    {IDC_PORT, Kind::ComboBox, "", 60, 130, 50, 60, S::TabStop | S::VScroll | S::Sorted},
    {dlg::IDC_STATIC, Kind::Label, "Speed:", 120, 132, 30, 8, S::None, IDC_SPEED},
    {IDC_SPEED, Kind::ComboBox, "", 150, 130, 50, 80, S::TabStop | S::VScroll},
    {IDC_WORDS, Kind::CheckBox, "&Words", 10, 150, 60, 10, S::TabStop | S::AutoCheckBox},
    {IDC_APPLY, Kind::PushButton, "&Apply", 80, 150, 50, 14, S::TabStop},
    {IDC_HOST, Kind::Custom, "", 140, 150, 20, 20, S::TabStop},
    {IDC_CLEAR, Kind::PushButton, "Clear", 170, 150, 50, 14, S::TabStop},
};

constexpr dlg::DialogTemplate kTemplate{
    900,
    "Dialog layer test",
    240,
    175,
    "新宋体",
    9,
    S::Caption | S::SysMenu | S::MinimizeBox | S::MaximizeBox | S::ModalFrame | S::AppWindow,
    kControls,
};

} // namespace

const dlg::DialogTemplate& TestTemplate() {
    return kTemplate;
}

TestDialog::TestDialog(dlg::Dialog* owner) : dlg::Dialog(kTemplate, owner) {}

// Each range check comes straight after the transfer of the same field, so it judges the value
// just moved. m_nStation has no range of its own: its byte type is the limit. The note and the
// data come after the numbers, which lets a test see what happens to fields behind a failing one.
void TestDialog::DoDataExchange(dlg::DataExchange& dx) {
    dlg::DDX_Control(dx, IDC_PORT, m_cbPort);
    dlg::DDX_Control(dx, IDC_SPEED, m_cbSpeed);
    dlg::DDX_Control(dx, IDC_APPLY, m_btnApply);
    dlg::DDX_Text(dx, IDC_NAME, m_strName);
    dlg::DDX_Text(dx, IDC_COUNT, m_nCount);
    dlg::DDV_MinMaxByte(dx, m_nCount, 1, 112);
    dlg::DDX_Text(dx, IDC_QUANTITY, m_nQuantity);
    dlg::DDV_MinMaxInt(dx, m_nQuantity, 1, 123);
    dlg::DDX_Text(dx, IDC_STATION, m_nStation);
    dlg::DDX_Text(dx, IDC_NOTE, m_strNote);
    dlg::DDX_Text(dx, IDC_DATA, m_strData);
}

// Counted before the base class runs, so the call shows even if the base does not end the dialog.
void TestDialog::OnOK() {
    ++okCount;
    dlg::Dialog::OnOK();
}

// Does not call the base class; the error is only kept. boxesAtError is overwritten by each error
// and stays 0 unless the test has set recorder.
void TestDialog::OnHandlerError(const std::exception& error) {
    handlerErrors.push_back(error.what());
    if (recorder != nullptr)
        boxesAtError = recorder->requests.size();
}

void TestDialog::OnSysCommand(int commandId) {
    sysCommands.push_back(commandId);
    dlg::Dialog::OnSysCommand(commandId);
}

// Every box is answered with IDOK at once, so no test waits for a user. The hook holds this
// object's address, which is why the class cannot be copied.
MessageRecorder::MessageRecorder() {
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
        requests.push_back(request);
        return dlg::IDOK;
    });
}

// Sets an empty hook, not the one that was there before, so recorders are not meant to be nested.
MessageRecorder::~MessageRecorder() {
    dlg::SetMessageBoxHook({});
}

std::vector<std::string> MessageRecorder::texts() const {
    std::vector<std::string> result;
    for (const auto& request : requests)
        result.push_back(request.text);
    return result;
}

} // namespace dlgtest
