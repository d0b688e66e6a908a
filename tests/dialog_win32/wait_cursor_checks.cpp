// The busy cursor of a wait and the clipboard, on the Win32 backend: the cursor is the system's
// wait cursor while one is alive, the dialog keeps it through WM_SETCURSOR over its controls,
// and the cursor from before comes back when the last goes, also through an exception.
#include "tests/dialog_win32/check.h"

#include "dialog/win32/wide_text.h"
#include "res/resource.h"

#include <stdexcept>

namespace wincheck {
namespace {

// The system's shared cursors (IDC_* are resource numbers, whichever call takes them).
HCURSOR Shape(LPCSTR name) {
    return ::LoadCursorA(nullptr, name);
}

// What the pointer moving over `over` asks: the control passes it to its dialog first.
LRESULT AskCursor(HWND over) {
    return ::SendMessageW(over, WM_SETCURSOR, reinterpret_cast<WPARAM>(over),
                          MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

} // namespace

void CheckWaitCursor() {
    Group("wait cursor");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    ::SetCursor(Shape(IDC_ARROW));
    HWND edit = form.window().item(IDC_REQUEST);
    Check(!dlg::WaitCursor::shown(), "none before a wait");
    {
        const dlg::WaitCursor busy;
        Check(::GetCursor() == Shape(IDC_WAIT), "the system's wait cursor while one is alive");
        {
            const dlg::WaitCursor nested;
            Check(dlg::WaitCursor::shown(), "nested");
        }
        Check(::GetCursor() == Shape(IDC_WAIT), "still busy after a nested one goes");
        ::SetCursor(Shape(IDC_IBEAM)); // what an edit would set on its own
        Check(AskCursor(edit) != 0, "the dialog answers for the edit under the pointer");
        Check(::GetCursor() == Shape(IDC_WAIT), "and keeps it busy over the edit");
    }
    Check(!dlg::WaitCursor::shown(), "gone with the last one");
    Check(::GetCursor() == Shape(IDC_ARROW), "the cursor from before is back");
    AskCursor(edit);
    Check(::GetCursor() != Shape(IDC_WAIT), "after the wait the edit sets its own again");

    ::SetCursor(Shape(IDC_ARROW));
    RecordedBoxes said; // the error's box, answered
    form.dispatch([] {
        const dlg::WaitCursor busy;
        throw std::runtime_error("the line is gone");
    });
    Check(said.boxes.size() == 1, "the error is said");
    Check(!dlg::WaitCursor::shown(), "a handler that throws ends its wait");
    Check(::GetCursor() == Shape(IDC_ARROW), "and the cursor from before is back");
}

void CheckClipboard() {
    Group("clipboard");
    const std::string text = "request:  01 03 00 00 00 01 84 0A\r\nresponse: 串口\r\n";
    dlg::SetClipboardText(text);
    Check(dlg::ClipboardText() == text, "the text back as it was set: " + dlg::ClipboardText());
    if (::OpenClipboard(nullptr)) {
        HANDLE memory = ::GetClipboardData(CF_UNICODETEXT);
        const auto* wide = memory == nullptr ? nullptr
                                             : static_cast<const wchar_t*>(::GlobalLock(memory));
        Check(wide != nullptr && std::wstring(wide) == dlg::Wide(text),
              "as CF_UNICODETEXT, which other programs paste");
        if (wide != nullptr)
            ::GlobalUnlock(memory);
        ::CloseClipboard();
    } else {
        Check(false, "the clipboard opens");
    }
}

} // namespace wincheck
