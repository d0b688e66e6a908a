// Text typed into the console's fields and read back, buttons clicked, and the transfer of
// the numeric fields with its refusals: the same table as the Qt form's.
#include "dialog/win32/wide_text.h"
#include "res/resource.h"
#include "tests/dialog_win32/check.h"
#include "tests/support/form_transfer_cases.h"

#include <stdexcept>

namespace wincheck {
namespace {

void Type(HWND edit, const std::wstring& text) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

int Length(HWND window) {
    return ::GetWindowTextLengthW(window);
}

// Lines of 98 characters and their "\r\n": the edit lays out short lines quickly.
std::string Lines(std::size_t length) {
    // Adds whole lines of 100 characters until there are enough, then cuts. Lines(32760) builds
    // 328 lines, 32800 characters, and drops the last 40, leaving 60 of the last line. A length
    // ending in 99 would split a "\r\n".
    std::string text;
    while (text.size() < length)
        text += std::string(98, 'x') + "\r\n";
    text.resize(length);
    return text;
}

} // namespace

void CheckTyping() {
    Group("typing");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    ::SendMessageW(form.window().item(IDC_READ_ADDR), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(L"2A"));
    Check(form.itemText(IDC_READ_ADDR) == "2A", "WM_SETTEXT read back through itemText");
    Type(form.window().item(IDC_WRITE_DATA), L"12 34\r\n\x65B0\x5B8B");
    Check(form.itemText(IDC_WRITE_DATA) == "12 34\r\n新宋",
          "typed lines come back as UTF-8 with \\r\\n: " + form.itemText(IDC_WRITE_DATA));
    form.setItemText(IDC_INFO, "Correct!\r\n端口");
    wchar_t shown[32] = {};
    ::GetWindowTextW(form.window().item(IDC_INFO), shown, 32);
    Check(std::wstring(shown) == L"Correct!\r\n\x7AEF\x53E3", "UTF-8 set shows as UTF-16");
    ::SendMessageW(form.window().item(IDC_PORT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"COM7"));
    Check(form.itemText(IDC_PORT) == "COM7", "the port box takes typed text");

    // The user's limit, not the program's: what the console shows is never cut.
    HWND data = form.window().item(IDC_READ_DATA);
    // 40000 is well past the 32767 at which typing stops, so a cut would show in the length.
    form.setItemText(IDC_READ_DATA, Lines(40000));
    Check(Length(data) == 40000, "text the program sets is not cut at the limit");
    // Leaves room for 7 more characters. With the caret at the end, only 7 of the ten typed below
    // fit: 32760 + 7 = 32767.
    form.setItemText(IDC_WRITE_DATA, Lines(32760));
    HWND write = form.window().item(IDC_WRITE_DATA);
    ::SendMessageW(write, EM_SETSEL, 32760, 32760);
    ::SendMessageW(write, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"2345678901"));
    Check(Length(write) == 32767,
          "typing stops at 32767 characters: " + std::to_string(Length(write)));

    // The handler is set before anything is typed. Type replaces the old text in one message, so
    // "10" has to count as one change, not one for each character.
    int changes = 0;
    form.onTextChanged(IDC_WRITE_ADDR, [&] { ++changes; });
    Type(form.window().item(IDC_WRITE_ADDR), L"10");
    Check(changes == 1, "a typed change reaches the handler once: " + std::to_string(changes));
    // This writes the members into the controls, Write Address included, so a handler that ran for
    // the program's own changes would raise the count to 2.
    form.UpdateData(false);
    Check(changes == 1, "a transfer to the controls is no change of the user's");
}

void CheckClicks() {
    Group("clicks");
    ConsoleForm form;
    // Needed for the throwing handler further down: its message would otherwise open a modal box
    // and hold up the run.
    RecordedBoxes boxes;
    if (!form.Create())
        return Check(false, "the dialog is made");
    std::vector<int> clicked;
    // Clear Display gets a handler too, so its silence once disabled comes from being disabled and
    // not from having nothing to run.
    for (int id : {IDC_OPEN_PORT, IDC_READ_REGISTER, IDC_CLEAR_DISPLAY, IDC_WRITE_WORDS})
        form.onClicked(id, [&clicked, id] { clicked.push_back(id); });
    ::SendMessageW(form.window().item(IDC_OPEN_PORT), BM_CLICK, 0, 0);
    ::SendMessageW(form.window().item(IDC_READ_REGISTER), BM_CLICK, 0, 0);
    Check(clicked == std::vector<int>{IDC_OPEN_PORT, IDC_READ_REGISTER},
          "BM_CLICK runs each button's handler");
    ::SendMessageW(form.window().item(IDC_WRITE_WORDS), BM_CLICK, 0, 0);
    Check(form.isChecked(IDC_WRITE_WORDS), "a click checks Write words");
    Check(clicked.back() == IDC_WRITE_WORDS, "and runs its handler");
    form.enableItem(IDC_CLEAR_DISPLAY, false);
    Check(!form.isItemEnabled(IDC_CLEAR_DISPLAY), "a disabled button says so");
    // The count is taken before the click and compared after it, so the check does not depend on
    // how many clicks went before.
    const auto before = clicked.size();
    ::SendMessageW(form.window().item(IDC_CLEAR_DISPLAY), BM_CLICK, 0, 0);
    Check(clicked.size() == before, "a disabled button runs nothing");

    // The exception leaves the handler while a window message is being processed. The check
    // expects the dialog to turn it into one box holding the exception's text.
    form.onClicked(IDC_CLOSE_PORT, [] { throw std::runtime_error("COM1 is not open."); });
    ::SendMessageW(form.window().item(IDC_CLOSE_PORT), BM_CLICK, 0, 0);
    Check(boxes.boxes.size() == 1 && boxes.boxes[0].text == "COM1 is not open.",
          "an error that ends a handler is shown as its message");
    // A failed check does not stop the function, so the list is tested again before its first
    // entry is read.
    Check(!boxes.boxes.empty() && boxes.boxes[0].owner == &form, "owned by the dialog");
}

void CheckTransfers() {
    for (const auto& c : ravelin_test::TransferCases()) {
        Group(std::string("transfer: ") + c.name);
        // A new form and a new record for each case, so a refusal in one case cannot leave a box,
        // a selection or a value for the next.
        ConsoleForm form;
        RecordedBoxes boxes;
        if (!form.Create())
            return Check(false, "the dialog is made");
        // Set as text, so a case can hold what no member could: an empty field, letters or a
        // number out of range.
        form.setItemText(IDC_READ_COUNT, c.readCount);
        form.setItemText(IDC_PLC_ADDR, c.plcAddr);
        form.setItemText(IDC_COIL_ADDR, c.coilAddr);
        form.setItemText(IDC_REG_COUNT, c.regCount);
        form.setItemText(IDC_READ_ADDR, "2A"); // before every numeric field: always taken
        // Known values for the members before the transfer. A field not reached or not taken keeps
        // its 1 or "0", and the case's expected values count on that.
        form.readCount = 1;
        form.plcAddr = 1;
        form.coilAddr = "0";
        form.regCount = 1;

        // True moves text from the controls into the members and checks it; false, as in
        // CheckTyping, goes the other way.
        const bool passed = form.UpdateData(true);

        Check(passed == !c.message.has_value(), "passes only without a refusal");
        if (c.message) {
            // The size is compared first, so the entry is read only when there is exactly one.
            Check(boxes.boxes.size() == 1 && boxes.boxes[0].text == *c.message,
                  "one box, \"" + *c.message + "\"");
            Check(FocusedId(form) == c.failingField, "the focus is on the field refused");
            // EM_GETSEL writes both ends through the two pointers. A selection from 0 to the
            // text's length is the whole text, so the next key typed replaces it; for an empty
            // field both are 0.
            DWORD start = 0, end = 0;
            ::SendMessageW(form.window().item(c.failingField), EM_GETSEL,
                           reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            Check(start == 0 && end == static_cast<DWORD>(::GetWindowTextLengthW(
                                           form.window().item(c.failingField))),
                  "its text is selected whole");
        } else {
            Check(boxes.boxes.empty(), "no box");
        }
        // Checked for refused cases as well: a refusal does not undo the fields taken before it.
        Check(form.readAddr == "2A", "Register Address is taken");
        Check(form.readCount == c.after.readCount, "Read Number after");
        Check(form.plcAddr == c.after.plcAddr, "PLC Address after");
        Check(form.coilAddr == c.after.coilAddr, "Coil Address after");
        Check(form.regCount == c.after.regCount, "Register number after");
    }
}

} // namespace wincheck
