// Controls by id: texts in UTF-8, states, focus.
#include "dialog/win32/dialog.h"
#include "dialog/win32/wide_text.h"

namespace dlg::win32 {

HWND Dialog::item(int id) const {
    return hwnd_ == nullptr ? nullptr : ::GetDlgItem(hwnd_, id);
}

std::string Dialog::itemText(int id) const {
    HWND control = item(id);
    if (control == nullptr)
        return {};
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got));
    return Narrow(text);
}

void Dialog::setItemText(int id, std::string_view text) {
    if (HWND control = item(id))
        ::SetWindowTextW(control, Wide(text).c_str());
}

void Dialog::enableItem(int id, bool enable) {
    if (HWND control = item(id))
        ::EnableWindow(control, enable ? TRUE : FALSE);
}

bool Dialog::isItemEnabled(int id) const {
    HWND control = item(id);
    return control != nullptr && ::IsWindowEnabled(control);
}

void Dialog::setChecked(int id, bool checked) {
    ::CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Dialog::isChecked(int id) const {
    return ::IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
}

void Dialog::focusItem(int id) {
    if (HWND control = item(id))
        ::SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

} // namespace dlg::win32
