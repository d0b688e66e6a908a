// The console's combo boxes and buttons bound by DDX_Control: lists, selection, the edit
// part's text, the drop-down handler, enabling.
#include "dialog/controls.h"
#include "res/resource.h"
#include "tests/dialog_win32/check.h"
#include "tests/support/radio_group_cases.h"

namespace wincheck {
namespace {

// Create runs the exchange, so the wrappers are bound once it succeeds and must not be used before
// that.
class BoundForm : public ConsoleForm {
public:
    dlg::ComboBox port, baud;
    dlg::Button open;

protected:
    void DoDataExchange(dlg::DataExchange& dx) override {
        dlg::DDX_Control(dx, IDC_PORT, port);
        dlg::DDX_Control(dx, IDC_BAUD, baud);
        dlg::DDX_Control(dx, IDC_OPEN_PORT, open);
        // The base exchange still has to run, or the text fields would no longer be transferred.
        ConsoleForm::DoDataExchange(dx);
    }
};

} // namespace

void CheckControls() {
    Group("combo boxes and buttons");
    BoundForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    Check(form.port.dialog() == &form && form.port.id() == IDC_PORT &&
              form.open.dialog() == &form && form.open.id() == IDC_OPEN_PORT,
          "DDX_Control binds the controls of the template");
    // Added out of order on purpose: only a sorted list puts COM1 at index 0.
    for (const char* name : {"COM3", "COM1", "COM2"})
        form.port.AddString(name);
    // Sorted as text these would run 1200, 19200, 9600, so finding 9600 at index 0 below shows
    // that this list keeps the order of insertion.
    for (const char* rate : {"9600", "1200", "19200"})
        form.baud.AddString(rate);
    // The terms run left to right: the selection has to be made before the window text can show
    // it.
    Check(form.port.GetCount() == 3 && form.port.SetCurSel(0) == 0 &&
              form.port.GetWindowText() == "COM1",
          "the sorted port list puts COM1 first: " + form.port.GetWindowText());
    // The list holds COM1, COM2, COM3 at 0 to 2. Index -1 appends COM10 at 3, then COM9 inserted
    // at 3 moves COM10 to 4. Sorting would have put COM10 right after COM1.
    Check(form.port.InsertString(-1, "COM10") == 3 && form.port.GetLBText(3) == "COM10" &&
              form.port.InsertString(3, "COM9") == 3 && form.port.GetLBText(4) == "COM10",
          "InsertString puts an item where it is told, past the sorted order: " +
              form.port.GetLBText(3));
    // Five items by now, so 4 is the last good index and 5 the first bad one.
    Check(form.port.GetLBText(0) == "COM1" && form.port.GetLBText(5).empty() &&
              form.port.GetLBText(-1).empty(),
          "GetLBText reads an item; a bad index gives nothing");
    Check(form.baud.SetCurSel(0) == 0 && form.baud.GetWindowText() == "9600",
          "the baud list keeps the order given");
    Check(form.baud.GetCurSel() == 0, "the selection reads back");
    Check(form.baud.SetCurSel(7) == CB_ERR, "a bad index is CB_ERR");
    // The result is not looked at: CB_SETCURSEL returns CB_ERR for -1 even though clearing worked,
    // so the selection is read back instead.
    form.baud.SetCurSel(-1);
    Check(form.baud.GetCurSel() == CB_ERR, "-1 clears the selection");
    // Opening the list sends CBN_DROPDOWN and closing it does not, so one open and close must
    // count 1. SendMessage returns after the handler has run, so no pumping is needed.
    int drops = 0;
    form.port.OnDropDown([&] { ++drops; });
    ::SendMessageW(form.window().item(IDC_PORT), CB_SHOWDROPDOWN, TRUE, 0);
    ::SendMessageW(form.window().item(IDC_PORT), CB_SHOWDROPDOWN, FALSE, 0);
    Check(drops == 1, "the drop-down handler runs as the list opens: " + std::to_string(drops));
    form.open.EnableWindow(false);
    form.port.EnableWindow(false);
    // The button is asked through its wrapper and the combo box through the dialog, so both ways
    // of reading the state are covered.
    Check(!form.open.IsWindowEnabled() && !form.isItemEnabled(IDC_PORT), "EnableWindow(false)");
    form.open.EnableWindow(true);
    Check(form.open.IsWindowEnabled(), "EnableWindow(true)");
}

} // namespace wincheck

namespace wincheck {

// The Qt backend's table: BM_CLICK as the user's click.
void CheckRadioButtons() {
    for (const auto& c : ravelin_test::RadioCases()) {
        Group(std::string("radio buttons: ") + c.name);
        // A new dialog for each case, so no button stays checked from the case before.
        dlg::Dialog dialog(ravelin_test::kRadioTemplate);
        if (!dialog.Create())
            return Check(false, "the dialog is made");
        std::vector<int> clicked;
        // The id is captured by value because each handler must keep its own; the list is captured
        // by reference because all of them append to it.
        for (int id : ravelin_test::kRadioIds)
            dialog.onClicked(id, [&clicked, id] { clicked.push_back(id); });
        for (int id : c.clicks)
            ::SendMessageW(dialog.window().item(id), BM_CLICK, 0, 0);
        // Gathered in the order of kRadioIds, not of the clicks, so a case has to list its checked
        // buttons in that order too.
        std::vector<int> checked;
        for (int id : ravelin_test::kRadioIds)
            if (dialog.isChecked(id))
                checked.push_back(id);
        Check(checked == c.checked, "the buttons checked after the clicks");
        Check(clicked == c.clicks, "each click runs its handler");
        // WS_GROUP on a button ends the group before it. Without it, automatic radio buttons on
        // both sides would clear one another.
        Check((::GetWindowLongW(dialog.window().item(ravelin_test::kRadioB1), GWL_STYLE) &
               WS_GROUP) != 0,
              "Group starts a group");
    }
}

} // namespace wincheck
