// The Win32 dialog backend under wine: no GoogleTest there, so each check prints what
// broke, under the name of the row or group it belongs to, and the exit code counts them.
#pragma once

#include "dialog/data_exchange.h"
#include "dialog/dialog.h"
#include "dialog/message_box.h"
#include "dialog/win32/win32_api.h"
#include "dialog/win32/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wincheck {

void Check(bool ok, const std::string& what);
// Names the checks that follow, as SCOPED_TRACE does.
void Group(const std::string& name);
int Failures();

// The console's form on this backend: the real template, and the exchange of its fields
// as the console makes it (the same fields, types and ranges).
class ConsoleForm : public dlg::Dialog {
public:
    ConsoleForm();

    std::string readAddr, writeAddr, writeData, coilAddr, request, response, readData, info;
    std::uint8_t readCount = 1;
    std::uint8_t plcAddr = 1;
    std::int32_t regCount = 1;
    std::vector<int> sysCommands; // what OnSysCommand was given
    int initCalls = 0;

protected:
    void DoDataExchange(dlg::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnSysCommand(int commandId) override;
};

// Message boxes recorded instead of shown, while it lives.
class RecordedBoxes {
public:
    RecordedBoxes();
    ~RecordedBoxes();
    std::vector<dlg::MessageBoxRequest> boxes;
};

// Delivers what is queued for this thread through the dialog, as its own loop would.
void Pump(dlg::Dialog& dialog);
// A key pressed and let go where the focus is, through the dialog's loop.
void PressKey(dlg::Dialog& dialog, WORD key);
// The control id the focus is in (a combo box's, when its edit has it); 0 for none.
int FocusedId(const dlg::Dialog& dialog);
std::string ClassOf(HWND window);

void CheckBuild();
void CheckGeometry();
void CheckTabOrder();
void CheckTyping();
void CheckClicks();
void CheckTransfers();
void CheckKeys();
void CheckMessageBox();
void CheckSystemMenu();
void CheckAbout();
void CheckResources();
void CheckControls();
void CheckItems();
void CheckRadioButtons();
void CheckCaptionsFit();
void CheckGlyphs();
void CheckBehaviour();
void CheckWaitCursor();
void CheckClipboard();

} // namespace wincheck
