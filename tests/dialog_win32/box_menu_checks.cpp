// The real message box (caption, text, icon, OK), the system menu's entries, the About box.
#include "tests/dialog_win32/check.h"

#undef LoadString // windows.h's name for LoadStringA, not the string table's

#include "dialog/win32/wide_text.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/templates.h"

namespace wincheck {
namespace {

// Filled by ReadAndClose and read by CheckMessageBox once the box has closed. A timer callback
// gets no pointer of the caller's, hence the variable at namespace scope.
struct SeenBox {
    std::string caption, text;
    bool exclamation = false;
    int buttons = 0;
    HWND owner = nullptr;
};
SeenBox seen;

// Run by the box's own loop: reads the box on top and presses its OK.
void CALLBACK ReadAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
    // GetActiveWindow sees only this thread's windows. If the box is not up yet, or the active
    // window is not of the system's dialog class, the timer is left running and the next tick
    // tries again.
    HWND box = ::GetActiveWindow();
    if (box == nullptr || ClassOf(box) != "#32770")
        return;
    ::KillTimer(nullptr, timer);
    wchar_t text[256] = {};
    ::GetWindowTextW(box, text, 256);
    seen.caption = dlg::Narrow(text);
    ::GetDlgItemTextW(box, 0xFFFF, text, 256); // the box's text control
    seen.text = dlg::Narrow(text);
    seen.owner = ::GetWindow(box, GW_OWNER);
    // Walks the box's direct children. Buttons are counted, so a Cancel beside OK would show up as
    // 2.
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == "Button")
            ++seen.buttons;
        // LoadIconW returns the same shared handle for a stock icon each time, so equal handles
        // mean the same icon.
        if (ClassOf(child) == "Static" &&
            ::SendMessageW(child, STM_GETICON, 0, 0) ==
                reinterpret_cast<LRESULT>(::LoadIconW(nullptr, MAKEINTRESOURCEW(32515))))
            seen.exclamation = true;
    }
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

} // namespace

// The timer must be set before AfxMessageBox, which does not return until the box is closed. The
// box's own message loop runs ReadAndClose, which notes what it sees and posts IDOK; only then
// does the call return and the checks on seen begin.
void CheckMessageBox() {
    Group("message box");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    ::SetTimer(nullptr, 0, 50, &ReadAndClose);
    const int result = dlg::AfxMessageBox("Please enter an integer.\r\nCOM1");
    Check(result == IDOK, "the box returns IDOK");
    Check(seen.caption == "dialog_check", "the caption is the program's name: " + seen.caption);
    // The text control may hand back the line break with or without its carriage return, and
    // either is accepted.
    Check(seen.text == "Please enter an integer.\r\nCOM1" ||
              seen.text == "Please enter an integer.\nCOM1",
          "the text is the message: " + seen.text);
    Check(seen.owner == form.window().hwnd(), "the active dialog owns it");
    Check(seen.buttons == 1, "OK alone: " + std::to_string(seen.buttons) + " buttons");
    Check(seen.exclamation, "with the exclamation icon");
}

void CheckSystemMenu() {
    Group("system menu");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    // Windows uses the low four bits of a system command itself, so ids for this menu keep them
    // zero and differ above them.
    constexpr int kAbout = 0x0010;
    constexpr int kJournal = 0x0020;
    form.appendSystemMenuItem(kAbout, res::LoadString(IDS_ABOUTBOX));
    form.appendSystemMenuItem(kJournal, "Open journal folder");
    // FALSE asks for the window's own copy of the menu, the one that carries the appended entries;
    // TRUE would reset it to the standard menu.
    HMENU menu = ::GetSystemMenu(form.window().hwnd(), FALSE);
    const int count = ::GetMenuItemCount(menu);
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, kJournal, text, 64, MF_BYCOMMAND);
    Check(dlg::Narrow(text) == "Open journal folder", "the journal entry's text");
    ::GetMenuStringW(menu, kAbout, text, 64, MF_BYCOMMAND);
    Check(dlg::Narrow(text) == "关于 Ravelin(&A)...", "the About entry's text, with its mnemonic");
    // Positions count from 0: in a menu of 10 entries the journal is at 9, About at 8 and the
    // separator at 7. The test for at least 3 comes first so that no position is negative.
    Check(count >= 3 && ::GetMenuItemID(menu, count - 1) == kJournal &&
              ::GetMenuItemID(menu, count - 2) == kAbout &&
              (::GetMenuState(menu, static_cast<UINT>(count - 3), MF_BYPOSITION) & MF_SEPARATOR),
          "after the system's entries and one separator, in the order appended");
    ::SendMessageW(form.window().hwnd(), WM_SYSCOMMAND, kJournal, 0);
    ::SendMessageW(form.window().hwnd(), WM_SYSCOMMAND, kAbout, 0);
    // The journal was sent first, so the order here is that of the choices and not that of the
    // menu.
    Check(form.sysCommands == std::vector<int>{kJournal, kAbout},
          "chosen, each reaches OnSysCommand");
    ::SendMessageW(form.window().hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // SC_MINIMIZE must minimize the window without being added to the list, which still holds the
    // two choices above. SC_CLOSE is sent last because it ends the form.
    Check(form.sysCommands.size() == 2, "the system's own commands stay the system's");
    Check(::IsIconic(form.window().hwnd()) != FALSE, "and minimize");
    ::SendMessageW(form.window().hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Check(form.window().ended(), "Close ends the dialog");
}

void CheckAbout() {
    Group("About box");
    dlg::Dialog about(res::AboutDialogTemplate());
    if (!about.Create())
        return Check(false, "the About box is made");
    // The answer packs two values: the high word says whether there is a default button, the low
    // word gives its id.
    const LRESULT def = ::SendMessageW(about.window().hwnd(), DM_GETDEFID, 0, 0);
    Check(HIWORD(def) == DC_HASDEFID && LOWORD(def) == IDOK, "OK is the default button");
    Check(about.itemText(IDOK) == "确定", "OK's caption");
    // GW_CHILD gives the child at the top of the Z order, which for a dialog made from a template
    // is its first control.
    HWND icon = ::GetWindow(about.window().hwnd(), GW_CHILD);
    Check(icon != nullptr && (::GetWindowLongW(icon, GWL_STYLE) & SS_TYPEMASK) == SS_ICON,
          "the first control is the icon");
    // The key goes through the dialog's loop, where Enter stands for the default button, so this
    // relies on OK being the default as checked above.
    PressKey(about, VK_RETURN);
    Check(about.window().ended(), "Enter ends it");
}

} // namespace wincheck
