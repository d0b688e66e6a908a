#include "dialog/win32/controls.h"

#include "dialog/win32/dialog.h"
#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"

#include <utility>

namespace dlg {

void ComboBox::attach(Dialog& dialog, int id) {
    dialog_ = &dialog;
    id_ = id;
    hwnd_ = dialog.item(id);
}

int ComboBox::AddString(std::string_view text) {
    const std::wstring wide = Wide(text);
    return static_cast<int>(
        ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

int ComboBox::InsertString(int index, std::string_view text) {
    const std::wstring wide = Wide(text);
    return static_cast<int>(::SendMessageW(hwnd_, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(wide.c_str())));
}

std::string ComboBox::GetLBText(int index) const {
    const LRESULT length = ::SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = ::SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return Narrow(text);
}

int ComboBox::SetCurSel(int index) {
    return static_cast<int>(::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int ComboBox::GetCurSel() const {
    return static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
}

int ComboBox::GetCount() const {
    return static_cast<int>(::SendMessageW(hwnd_, CB_GETCOUNT, 0, 0));
}

std::string ComboBox::GetWindowText() const {
    return dialog_ == nullptr ? std::string() : dialog_->itemText(id_);
}

void ComboBox::SetItemToolTip(int index, std::string_view tip) {
    if (dialog_ != nullptr)
        dialog_->setItemTip(id_, index, tip);
}

void ComboBox::OnDropDown(std::function<void()> handler) {
    if (dialog_ != nullptr)
        dialog_->onDropDown(id_, std::move(handler));
}

void ComboBox::EnableWindow(bool enable) {
    ::EnableWindow(hwnd_, enable ? TRUE : FALSE);
}

void Button::attach(Dialog& dialog, int id) {
    hwnd_ = dialog.item(id);
}

void Button::EnableWindow(bool enable) {
    ::EnableWindow(hwnd_, enable ? TRUE : FALSE);
}

bool Button::IsWindowEnabled() const {
    return hwnd_ != nullptr && ::IsWindowEnabled(hwnd_);
}

} // namespace dlg
