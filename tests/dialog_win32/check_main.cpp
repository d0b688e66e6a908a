/*
 * Runs the Win32 dialog checks one group after another in a single process and turns the count of
 * failed checks into the exit status. Check and Group share the current group name, so a failure
 * line names the group it came from. The rest is what the groups lean on: a console form that
 * records what reaches it, a hook that stands in for message boxes, and helpers that queue keys
 * and drain the message queue on the calling thread. A failed check is only counted, so later
 * checks still run.
 */
#include "dialog/win32/wide_text.h"
#include "res/resource.h"
#include "res/templates.h"
#include "tests/dialog_win32/check.h"

#include <cstdio>

namespace wincheck {
namespace {

int failures = 0;
std::string group;

} // namespace

void Check(bool ok, const std::string& what) {
    if (ok)
        return;
    std::printf("FAILED: [%s] %s\n", group.c_str(), what.c_str());
    std::fflush(stdout);
    ++failures;
}

void Group(const std::string& name) {
    group = name;
    std::printf("-- %s\n", name.c_str());
    // Flushed at once, so that if a check crashes or hangs, the last group begun is already in the
    // output.
    std::fflush(stdout);
}

int Failures() {
    return failures;
}

ConsoleForm::ConsoleForm() : Dialog(res::ModbusTestDialogTemplate()) {}

void ConsoleForm::DoDataExchange(dlg::DataExchange& dx) {
    using namespace dlg;
    // The order of these calls is the order of transfer. CheckTransfers relies on Register Address
    // coming before the numeric fields: it expects readAddr to be taken even when a later field is
    // refused.
    DDX_Text(dx, IDC_READ_ADDR, readAddr);
    DDX_Text(dx, IDC_WRITE_ADDR, writeAddr);
    DDX_Text(dx, IDC_WRITE_DATA, writeData);
    DDX_Text(dx, IDC_RESPONSE, response);
    DDX_Text(dx, IDC_REQUEST, request);
    DDX_Text(dx, IDC_READ_DATA, readData);
    DDX_Text(dx, IDC_READ_COUNT, readCount);
    DDV_MinMaxByte(dx, readCount, 1, 112);
    DDX_Text(dx, IDC_INFO, info);
    DDX_Text(dx, IDC_PLC_ADDR, plcAddr);
    DDX_Text(dx, IDC_COIL_ADDR, coilAddr);
    DDX_Text(dx, IDC_REG_COUNT, regCount);
    DDV_MinMaxInt(dx, regCount, 1, 123);
}

bool ConsoleForm::OnInitDialog() {
    ++initCalls;
    return Dialog::OnInitDialog();
}

void ConsoleForm::OnSysCommand(int commandId) {
    sysCommands.push_back(commandId);
}

RecordedBoxes::RecordedBoxes() {
    // Answering IDOK at once keeps a modal box from waiting for a user. The hook captures this
    // object, so it has to stay in place until the destructor puts in an empty hook; no former
    // hook is restored.
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
}

RecordedBoxes::~RecordedBoxes() {
    dlg::SetMessageBoxHook({});
}

// PeekMessage returns when the queue is empty, where GetMessage would block. The dialog sees each
// message first, which is how Tab, Enter and Esc act as dialog keys.
void Pump(dlg::Dialog& dialog) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!dialog.window().PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

// The key is posted, not sent: only a queued message passes through PreTranslateMessage in Pump.
// The release carries bits 30 and 31, key was down and is going up, with a repeat count of 1.
void PressKey(dlg::Dialog& dialog, WORD key) {
    HWND target = ::GetFocus();
    if (target == nullptr)
        target = dialog.window().hwnd();
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    ::PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump(dialog);
}

// Climbs from the focused window to the dialog's direct child, so focus in a combo box's edit part
// gives the combo box's id. Focus outside the dialog gives 0.
int FocusedId(const dlg::Dialog& dialog) {
    HWND focus = ::GetFocus();
    while (focus != nullptr && ::GetParent(focus) != dialog.window().hwnd())
        focus = ::GetParent(focus);
    return focus == nullptr ? 0 : ::GetDlgCtrlID(focus);
}

std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return dlg::Narrow(name);
}

} // namespace wincheck

int main() {
    using namespace wincheck;
    CheckBuild();
    CheckGeometry();
    CheckTabOrder();
    CheckTyping();
    CheckClicks();
    CheckTransfers();
    CheckKeys();
    CheckMessageBox();
    CheckSystemMenu();
    CheckAbout();
    CheckResources();
    CheckControls();
    CheckItems();
    CheckRadioButtons();
    CheckCaptionsFit();
    CheckGlyphs();
    CheckBehaviour();
    CheckWaitCursor();
    CheckClipboard();
    std::printf("%d failure(s)\n", Failures());
    // Zero, the status of success, only when no check failed.
    return Failures();
}
