// The console dialog made by the system from the real template: its controls by id and
// class, their places from dialog units, the tab order.
#include "dialog/dialog_units.h"
#include "res/resource.h"
#include "tests/dialog_win32/check.h"

namespace wincheck {
namespace {

using dlg::Kind;

// Four kinds share the Button class and are told apart by their style bits, not here. Labels,
// icons and custom placeholders leave the switch and are all Static. With no default case, a
// compiler can warn when a new kind is not listed.
const char* ClassFor(Kind kind) {
    switch (kind) {
    case Kind::GroupBox:
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        return "Button";
    case Kind::Edit:
        return "Edit";
    case Kind::ComboBox:
        return "ComboBox";
    case Kind::Label:
    case Kind::Icon:
    case Kind::Custom:
        break;
    }
    return "Static";
}

// What the low bits mean depends on the window's class, so callers mask them according to the
// control they asked for.
long StyleOf(HWND window) {
    return ::GetWindowLongW(window, GWL_STYLE);
}

// The control's place in the dialog's client area, in pixels.
RECT PlaceOf(HWND dialog, HWND control) {
    // GetWindowRect answers in screen pixels. Mapping from the null window, the screen, to the
    // dialog turns the rectangle's two corners into client coordinates, the ones the template's
    // places are converted to.
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Exact to the pixel: a difference of one from rounding counts as a mismatch.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives the place and then the size, not the far corner: left 10, top 20, right 110, bottom 50
// reads "10,20 100x30".
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

} // namespace

// Looks at the window as the system built it and compares it with the template. Without a window
// nothing below can be asked, so the function stops there after the failed check.
void CheckBuild() {
    Group("build");
    ConsoleForm form;
    Check(form.Create(), "the system makes the console dialog from the template's bytes");
    if (form.window().hwnd() == nullptr)
        return;
    Check(form.initCalls == 1, "OnInitDialog runs once");
    Check(::IsWindowVisible(form.window().hwnd()) != FALSE, "the dialog is shown");
    wchar_t caption[64] = {};
    ::GetWindowTextW(form.window().hwnd(), caption, 64);
    Check(std::wstring(caption) == L"ModbusRTU Protocol Test", "the caption is the template's");
    const long dialogStyle = StyleOf(form.window().hwnd());
    Check((dialogStyle & WS_SYSMENU) && (dialogStyle & WS_MINIMIZEBOX) &&
              (dialogStyle & WS_MAXIMIZEBOX),
          "system menu, minimize and maximize boxes");
    Check((::GetWindowLongW(form.window().hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0,
          "the console is in the task bar");
    int withId = 0;
    // Controls with IDC_STATIC share that id, so a lookup by id could not tell which one it found;
    // they are passed over and not counted.
    for (const dlg::ControlTemplate& control : form.dialogTemplate().controls) {
        if (control.id == dlg::IDC_STATIC)
            continue;
        ++withId;
        const std::string row = "control " + std::to_string(control.id);
        HWND window = form.window().item(control.id);
        Check(window != nullptr, row + " is found by its id");
        if (window == nullptr)
            continue;
        Check(ClassOf(window) == ClassFor(control.kind), row + " is a " + ClassFor(control.kind));
        // WS_VISIBLE is the control's own bit, whether or not its parent is on screen. A custom
        // control must exist, to mark its place, but must lack the bit.
        const bool visible = control.kind != Kind::Custom;
        Check(((StyleOf(window) & WS_VISIBLE) != 0) == visible,
              row + (visible ? " is shown" : ", a component, holds its place unseen"));
    }
    Check(withId == 30, "30 controls with ids: " + std::to_string(withId));
    Check(form.window().item(9999) == nullptr, "an unknown id finds nothing");

    // Without ES_WANTRETURN, Enter in a multi-line edit goes to the dialog's default button
    // instead of starting a new line.
    const long multi = StyleOf(form.window().item(IDC_WRITE_DATA));
    Check((multi & ES_MULTILINE) && (multi & WS_VSCROLL) && !(multi & ES_WANTRETURN),
          "Write Data is a multi-line edit that leaves Enter to the dialog");
    Check((StyleOf(form.window().item(IDC_HELP_TEXT)) & ES_READONLY) != 0,
          "the help text is read-only");
    Check((StyleOf(form.window().item(IDC_READ_ADDR)) & ES_MULTILINE) == 0,
          "Register Address is one line");
    // The two low bits hold a combo box's type as a number, not as flags. A drop-down list is 3,
    // which contains CBS_DROPDOWN, 2, so the whole field has to be compared.
    Check((StyleOf(form.window().item(IDC_PORT)) & 0x3) == CBS_DROPDOWN,
          "the port box is editable");
    Check((StyleOf(form.window().item(IDC_PORT)) & CBS_SORT) != 0, "the port list is sorted");
    Check((StyleOf(form.window().item(IDC_BAUD)) & CBS_SORT) == 0, "the baud list keeps its order");
    // A button's type is likewise a number in its four low bits. BS_PUSHBUTTON is 0, so testing it
    // as a flag would prove nothing; comparing the masked value tells it from BS_DEFPUSHBUTTON,
    // which is 1.
    Check((StyleOf(form.window().item(IDC_WRITE_WORDS)) & 0xF) == BS_AUTOCHECKBOX,
          "Write words is a check box that checks itself");
    Check((StyleOf(form.window().item(IDC_READ_REGISTER)) & 0xF) == BS_PUSHBUTTON,
          "Read register is a push button, not the default one");
    Check(!form.isChecked(IDC_WRITE_WORDS), "Write words starts unchecked");
    Check(::SendMessageW(form.window().item(IDC_WRITE_DATA), EM_GETLIMITTEXT, 0, 0) == 32767,
          "edits take 32767 characters from the user");
    // Walks the windows themselves rather than looking up ids, so boxes that share the static id
    // are counted as well.
    int groups = 0;
    for (HWND child = ::GetWindow(form.window().hwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "Button" && (StyleOf(child) & 0xF) == BS_GROUPBOX)
            ++groups;
    Check(groups == 4, "four group boxes: " + std::to_string(groups));
}

// Three sources must agree: MapDialogRect, the core's own converter and the place the system
// really gave each control. The first two are compared before the third, so a failure tells
// whether the conversion or the placing is off.
void CheckGeometry() {
    Group("geometry");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    // The dialog manager's base units: MapDialogRect of 4 x 8 dialog units.
    RECT unit{0, 0, 4, 8};
    ::MapDialogRect(form.window().hwnd(), &unit);
    // MapDialogRect scales x by base/4 and y by base/8, so a rectangle of 4 x 8 units comes back
    // as the base units themselves: with a base of 6 x 13 it gives 6 and 13.
    const dlg::BaseUnits base{unit.right, unit.bottom};
    Check(base.x > 0 && base.y > 0, "base units of the dialog font");
    RECT client;
    ::GetClientRect(form.window().hwnd(), &client);
    const auto area = dlg::DialogRectToPixels(0, 0, 503, 330, base);
    Check(client.right == area.width && client.bottom == area.height,
          "the client area is 503 x 330 dialog units: " + Text(client));
    for (const dlg::ControlTemplate& control : form.dialogTemplate().controls) {
        if (control.id == dlg::IDC_STATIC || control.kind == Kind::Custom)
            continue;
        const std::string row = "control " + std::to_string(control.id);
        // MapDialogRect maps corners; the dialog manager maps a place and a size.
        RECT corner{control.x, control.y, control.x, control.y};
        // Place and size are rounded apart and then added, which can differ from mapping the far
        // corner. With a base x of 7, x = 2 and cx = 2 give 4 + 4 = 8 pixels, while the corner at
        // 4 units would map to 7.
        RECT size{0, 0, control.cx, control.cy};
        ::MapDialogRect(form.window().hwnd(), &corner);
        ::MapDialogRect(form.window().hwnd(), &size);
        const RECT expected{corner.left, corner.top, corner.left + size.right,
                            corner.top + size.bottom};
        // The core's converter gives what the system's dialog manager gives.
        const auto core =
            dlg::DialogRectToPixels(control.x, control.y, control.cx, control.cy, base);
        Check(Same(expected, {core.x, core.y, core.x + core.width, core.y + core.height}),
              row + ": the core's units agree with MapDialogRect");
        HWND window = form.window().item(control.id);
        RECT actual = PlaceOf(form.window().hwnd(), window);
        if (control.kind == Kind::ComboBox) {
            // Closed, a combo box is one line high; cy is its opened list, which the list's
            // own rounding to whole items may shorten.
            RECT dropped;
            ::SendMessageW(window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            // The bottom edge is left out, because for a combo box the template's cy is not the
            // height of the closed control.
            Check(actual.left == expected.left && actual.top == expected.top &&
                      actual.right == expected.right,
                  row + ": placed at " + Text(expected) + ", not " + Text(actual));
            // size.bottom is cy in pixels, as that rectangle starts at 0. The opened height must
            // exceed the closed one and may fall short of cy, but not pass it.
            const long opened = dropped.bottom - dropped.top;
            Check(opened > actual.bottom - actual.top && opened <= size.bottom,
                  row + ": opened, its list reaches down to cy: " + Text(dropped));
            continue;
        }
        Check(Same(actual, expected),
              row + ": placed at " + Text(expected) + ", not " + Text(actual));
    }
}

void CheckTabOrder() {
    Group("tab order");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    // Takes each control with its own id, custom ones aside, to be a tab stop, so adding one to
    // the template without S::TabStop makes the comparison fail.
    std::vector<int> expected;
    for (const dlg::ControlTemplate& control : form.dialogTemplate().controls)
        if (control.id != dlg::IDC_STATIC && control.kind != Kind::Custom)
            expected.push_back(control.id);
    Check(FocusedId(form) == expected.front(), "the focus starts on the first tab stop");
    std::vector<int> seen;
    // With no control given, the search starts at the beginning and returns the first tab stop.
    HWND first = ::GetNextDlgTabItem(form.window().hwnd(), nullptr, FALSE);
    // The system's search wraps around, so coming back to the first control ends the walk. The
    // size limit stops a ring that never returns there: at most one entry more than expected is
    // collected, enough for the lists to differ.
    for (HWND at = first; at != nullptr && seen.size() <= expected.size();) {
        seen.push_back(::GetDlgCtrlID(at));
        at = ::GetNextDlgTabItem(form.window().hwnd(), at, FALSE);
        if (at == first)
            break;
    }
    Check(seen == expected, "Tab visits every control with an id, in template order, once");
    // Names only the first place where the lists part, since one control out of order shifts those
    // after it. If one list is just the start of the other, nothing is printed here and the check
    // above alone reports it.
    for (std::size_t i = 0; i < std::min(seen.size(), expected.size()); ++i)
        if (seen[i] != expected[i]) {
            Check(false, "first difference at " + std::to_string(i) + ": " +
                             std::to_string(seen[i]) + " for " + std::to_string(expected[i]));
            break;
        }
}

} // namespace wincheck
