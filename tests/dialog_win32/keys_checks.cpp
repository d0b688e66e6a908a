// Tab, Enter and Esc through the dialog's loop (IsDialogMessage), as the console takes them.
#include "res/resource.h"
#include "tests/dialog_win32/check.h"

namespace wincheck {

// Each block makes its own form, because Enter and Esc can end the dialog and a refused field
// would change what the next key does.
void CheckKeys() {
    {
        Group("keys: Tab");
        ConsoleForm form;
        if (!form.Create())
            return Check(false, "the dialog is made");
        form.focusItem(IDC_READ_ADDR);
        PressKey(form, VK_TAB);
        Check(FocusedId(form) == IDC_READ_REGISTER,
              "Tab goes from Register Address to Read register: " +
                  std::to_string(FocusedId(form)));
        // Write Data is the harder case, since a multi-line edit can hold tab characters of its
        // own.
        form.focusItem(IDC_WRITE_DATA);
        PressKey(form, VK_TAB);
        Check(FocusedId(form) == IDC_WRITE_REGISTER, "a multi-line edit lets Tab go on");
    }
    {
        Group("keys: Enter in a field");
        ConsoleForm form;
        // Catches the refusal Enter is about to cause; a real box would run its own message loop
        // and PressKey would not return.
        RecordedBoxes boxes;
        if (!form.Create())
            return Check(false, "the dialog is made");
        // 0 is just below the range of 1 to 112, so taking the form must fail on this field.
        form.setItemText(IDC_READ_COUNT, "0");
        form.focusItem(IDC_WRITE_DATA);
        PressKey(form, VK_RETURN);
        Check(!form.window().ended(), "a refused field keeps the dialog");
        Check(boxes.boxes.size() == 1 && boxes.boxes[0].text == dlg::RangeMessage(1, 112),
              "Enter takes the form and shows the refusal");
        // An edit with ES_WANTRETURN would keep Enter for itself and add "\r\n", and the form
        // would not be taken.
        Check(form.itemText(IDC_WRITE_DATA).find('\n') == std::string::npos,
              "Enter puts no line break into Write Data");
        // Only the refused field is mended: 5 lies within 1 to 112. The record of boxes is not
        // cleared, so the first refusal stays in it.
        form.setItemText(IDC_READ_COUNT, "5");
        form.focusItem(IDC_READ_ADDR);
        PressKey(form, VK_RETURN);
        // Both halves matter: readCount at 5 shows that the values were transferred and the dialog
        // was not merely closed.
        Check(form.window().ended() && form.readCount == 5,
              "with every field good, Enter takes the form and ends");
    }
    {
        Group("keys: Enter on a button");
        ConsoleForm form;
        RecordedBoxes boxes;
        if (!form.Create())
            return Check(false, "the dialog is made");
        int clicks = 0;
        form.onClicked(IDC_READ_COIL, [&] { ++clicks; });
        // While a push button has the focus it acts as the default button, so Enter clicks it
        // instead of taking the form.
        form.focusItem(IDC_READ_COIL);
        PressKey(form, VK_RETURN);
        Check(clicks == 1, "Enter clicks the focused push button: " + std::to_string(clicks));
        Check(!form.window().ended(), "and does not end the dialog");
    }
    {
        Group("keys: Esc");
        ConsoleForm form;
        if (!form.Create())
            return Check(false, "the dialog is made");
        // Not a number, so taking the form would bring up a refusal. That is what gives the empty
        // list of boxes below its meaning.
        form.setItemText(IDC_READ_COUNT, "x");
        RecordedBoxes boxes;
        form.focusItem(IDC_READ_ADDR);
        PressKey(form, VK_ESCAPE);
        Check(form.window().ended(), "Esc ends the dialog");
        Check(boxes.boxes.empty(), "without taking the form");
    }
}

} // namespace wincheck
