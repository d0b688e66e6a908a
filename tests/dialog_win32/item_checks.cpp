// The calls the console makes beside text and clicks: a field's text replaced from where it
// changed (the Qt backend's table), items hidden and painted now, the button whose click runs,
// a combo box's item tips, the system menu's entries greyed, the window's icon, the folder
// opened in the file manager.
#include "dialog/controls.h"
#include "dialog/edit_limit.h"
#include "dialog/win32/wide_text.h"
#include "res/resource.h"
#include "tests/dialog_win32/check.h"
#include "tests/support/item_text_from_cases.h"

namespace wincheck {
namespace {

// Binds the port box alone, because item tips are set through the ComboBox wrapper and not through
// the dialog.
class TippedForm : public ConsoleForm {
public:
    dlg::ComboBox port;

protected:
    void DoDataExchange(dlg::DataExchange& dx) override {
        dlg::DDX_Control(dx, IDC_PORT, port);
        ConsoleForm::DoDataExchange(dx);
    }
};

// Lines of 98 characters and their "\r\n": the edit lays out short lines quickly.
std::string Lines(std::size_t length) {
    std::string text;
    while (text.size() < length)
        text += std::string(98, 'x') + "\r\n";
    text.resize(length);
    return text;
}

// Walks the top-level windows for a tooltip owned by the dialog, then asks it for the text
// registered for one tool. A dialog with no tooltip window gives a marker text, so that a failure
// can be told from an empty tip.
std::string TipOf(HWND dialog, HWND tool) {
    HWND tips = nullptr;
    // The tooltip window is the dialog's own popup of that class.
    for (HWND window = ::GetWindow(::GetDesktopWindow(), GW_CHILD); window != nullptr;
         window = ::GetWindow(window, GW_HWNDNEXT))
        if (::GetWindow(window, GW_OWNER) == dialog && ClassOf(window) == "tooltips_class32")
            tips = window;
    if (tips == nullptr)
        return "(no tooltip window)";
    wchar_t text[256] = {};
    TOOLINFOW tool_info{};
    // The size without the structure's last field. Version 5 of the common controls refuses the
    // full size, while later versions take both.
    tool_info.cbSize = TTTOOLINFOW_V2_SIZE;
    tool_info.hwnd = dialog;
    // The tool is looked up by its owner window and this id together. Here the id is the control's
    // own window handle, so the box and its edit part are two separate tools.
    tool_info.uId = reinterpret_cast<UINT_PTR>(tool);
    tool_info.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool_info));
    return dlg::Narrow(text);
}

} // namespace

void CheckItems() {
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    for (const auto& c : ravelin_test::kTailCases) {
        Group(std::string("text from: ") + c.name);
        // Puts the field into the case's starting state, so the cases can share one form. The next
        // call then replaces only what follows the unchanged part.
        form.setItemText(IDC_READ_DATA, c.shown);
        form.setItemTextFrom(IDC_READ_DATA, c.text, c.unchanged);
        Check(form.itemText(IDC_READ_DATA) == c.text, "shows " + form.itemText(IDC_READ_DATA));
    }

    Group("text from, past the user's limit");
    // 32000 characters are under the user's limit of 32767, and the 2000 added take the text to
    // 34000, past it. Both are multiples of 100, so the second part starts on a new line.
    const std::string kept = Lines(32000);
    const std::string text = kept + Lines(2000);
    form.setItemText(IDC_READ_DATA, kept);
    form.setItemTextFrom(IDC_READ_DATA, text, kept.size());
    // Appending through the edit can mean raising its limit for a moment, so the text and the
    // limit are both checked afterwards.
    Check(form.itemText(IDC_READ_DATA) == text, "the program's text is not cut at 32767");
    Check(::SendMessageW(form.window().item(IDC_READ_DATA), EM_GETLIMITTEXT, 0, 0) ==
              dlg::kEditTextLimit,
          "and the user's limit stays");

    Group("shown, hidden, painted");
    form.showItem(IDC_HELP_TEXT, false);
    Check(!::IsWindowVisible(form.window().item(IDC_HELP_TEXT)), "showItem(false) hides it");
    form.showItem(IDC_HELP_TEXT, true);
    Check(::IsWindowVisible(form.window().item(IDC_HELP_TEXT)) != FALSE,
          "showItem(true) shows it again");
    // Paints what is still waiting from the steps above, so the update region measured next comes
    // from the new text alone.
    Pump(form);
    form.setItemText(IDC_INFO, "Correct!");
    RECT dirty{};
    // FALSE asks for the region without erasing the background. The region must be there before
    // redrawNow and gone after it, with no message pumped between.
    const bool invalid = ::GetUpdateRect(form.window().item(IDC_INFO), &dirty, FALSE) != FALSE;
    form.redrawNow();
    Check(invalid && ::GetUpdateRect(form.window().item(IDC_INFO), &dirty, FALSE) == FALSE,
          "redrawNow paints the changed field before it returns");

    Group("the button whose click runs");
    // Starts at -1, which is neither the button's id nor the 0 that stands for no click, so a
    // handler that never ran can be told apart.
    int during = -1;
    form.onClicked(IDC_READ_REGISTER, [&] { during = form.clickedControl(); });
    ::SendMessageW(form.window().item(IDC_READ_REGISTER), BM_CLICK, 0, 0);
    Check(during == IDC_READ_REGISTER && form.clickedControl() == 0,
          "clickedControl is the button during its handler, 0 after: " + std::to_string(during));

    Group("item tips");
    TippedForm tipped;
    if (!tipped.Create())
        return Check(false, "the dialog is made");
    for (const char* name : {"COM1", "COM2"})
        tipped.port.AddString(name);
    // Selected before the tips are set: a tip given to the item already selected has to show at
    // once, without a new selection.
    tipped.port.SetCurSel(1);
    tipped.port.SetItemToolTip(0, "COM1: RAVELIN_COM1=/dev/pts/4");
    tipped.port.SetItemToolTip(1, "COM2: no device");
    // Only items 0 and 1 exist. A tip for an index past the end must not change the tip shown.
    tipped.port.SetItemToolTip(5, "no such item");
    HWND box = tipped.window().item(IDC_PORT);
    COMBOBOXINFO parts{};
    // GetComboBoxInfo fails unless the size is filled in first.
    parts.cbSize = sizeof parts;
    ::GetComboBoxInfo(box, &parts);
    Check(TipOf(tipped.window().hwnd(), box) == "COM2: no device",
          "the selected item's tip is the box's: " + TipOf(tipped.window().hwnd(), box));
    // The edit part is a window of its own that covers most of the box, so the mouse over it would
    // find no tip if only the box had one.
    Check(TipOf(tipped.window().hwnd(), parts.hwndItem) == "COM2: no device",
          "and its edit part's");
    // The user picks COM1 in the list: the box says CBN_SELCHANGE.
    ::SendMessageW(box, CB_SETCURSEL, 0, 0);
    ::SendMessageW(tipped.window().hwnd(), WM_COMMAND, MAKEWPARAM(IDC_PORT, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(box));
    // CB_SETCURSEL from a program sends no CBN_SELCHANGE, so the notification was sent by hand
    // above; it is what tells the dialog to change the tip.
    Check(TipOf(tipped.window().hwnd(), box) == "COM1: RAVELIN_COM1=/dev/pts/4",
          "another selection, its tip: " + TipOf(tipped.window().hwnd(), box));

    Group("system menu entries greyed");
    // The low four bits are left clear because Windows uses them itself in WM_SYSCOMMAND, and the
    // value stays below the system's own commands at 0xF000.
    constexpr int kJournal = 0x0020;
    form.appendSystemMenuItem(kJournal, "Open journal folder");
    // FALSE gives the window's own copy of the menu; TRUE would reset it and drop the entry just
    // appended.
    HMENU menu = ::GetSystemMenu(form.window().hwnd(), FALSE);
    form.enableSystemMenuItem(kJournal, false);
    Check((::GetMenuState(menu, kJournal, MF_BYCOMMAND) & MF_GRAYED) != 0, "greyed");
    form.enableSystemMenuItem(kJournal, true);
    // MF_ENABLED is zero, so enabled means that both bits are clear. GetMenuState returns -1 for
    // an entry that does not exist, with every bit set, and this check would fail.
    Check((::GetMenuState(menu, kJournal, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0,
          "enabled again");

    // The other order: the state is set when there is neither a window nor an entry, so the dialog
    // has to remember it by command id and apply it on appending.
    ConsoleForm early;
    early.enableSystemMenuItem(kJournal, false);
    if (!early.Create())
        return Check(false, "the dialog is made");
    early.appendSystemMenuItem(kJournal, "Open journal folder");
    Check((::GetMenuState(::GetSystemMenu(early.window().hwnd(), FALSE), kJournal, MF_BYCOMMAND) &
           MF_GRAYED) != 0,
          "greyed before the window was made: greyed once appended");

    Group("window icon");
    Check(::SendMessageW(form.window().hwnd(), WM_GETICON, ICON_BIG, 0) == 0,
          "none before setIcon");
    form.setIcon(IDR_MAINFRAME);
    // Windows asks for the two sizes separately, the large one for task switching and the small
    // one for the title bar, so both have to be set.
    Check(::SendMessageW(form.window().hwnd(), WM_GETICON, ICON_BIG, 0) != 0 &&
              ::SendMessageW(form.window().hwnd(), WM_GETICON, ICON_SMALL, 0) != 0,
          "big and small from the program's icon resource");

    Group("open a folder");
    // The failure has to come back as a result the caller can act on.
    Check(!form.openFolder("C:\\no\\such\\folder"), "a folder that is not there: false");
}

} // namespace wincheck
