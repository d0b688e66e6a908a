#include "dialog/controls.h"

#include "dialog/dialog.h"
#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"
#include "dialog/win32/window.h"

#include <utility>

namespace dlg {
namespace {

HWND Bound(const BoundControl& control) {
    return control.dialog() == nullptr ? nullptr : control.dialog()->window().item(control.id());
}

// A box that is not there answers CB_ERR, as the Qt backend's does.
LRESULT SendCombo(const ComboBox& combo, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = Bound(combo);
    return hwnd == nullptr ? CB_ERR : ::SendMessageW(hwnd, message, wParam, lParam);
}

} // namespace

int ComboBox::AddString(std::string_view text) {
    const std::wstring wide = Wide(text);
    return static_cast<int>(
        SendCombo(*this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

int ComboBox::InsertString(int index, std::string_view text) {
    const std::wstring wide = Wide(text);
    return static_cast<int>(SendCombo(*this, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(wide.c_str())));
}

std::string ComboBox::GetLBText(int index) const {
    const LRESULT length = SendCombo(*this, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendCombo(*this, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(text.data()));
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return Narrow(text);
}

int ComboBox::SetCurSel(int index) {
    return static_cast<int>(SendCombo(*this, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int ComboBox::GetCurSel() const {
    return static_cast<int>(SendCombo(*this, CB_GETCURSEL, 0, 0));
}

int ComboBox::GetCount() const {
    return static_cast<int>(SendCombo(*this, CB_GETCOUNT, 0, 0));
}

std::string ComboBox::GetWindowText() const {
    return dialog() == nullptr ? std::string() : dialog()->itemText(id());
}

void ComboBox::SetItemToolTip(int index, std::string_view tip) {
    if (dialog() != nullptr)
        dialog()->setItemTip(id(), index, tip);
}

void ComboBox::OnDropDown(std::function<void()> handler) {
    if (dialog() != nullptr)
        dialog()->onDropDown(id(), std::move(handler));
}

void ComboBox::EnableWindow(bool enable) {
    ::EnableWindow(Bound(*this), enable ? TRUE : FALSE);
}

void Button::EnableWindow(bool enable) {
    ::EnableWindow(Bound(*this), enable ? TRUE : FALSE);
}

bool Button::IsWindowEnabled() const {
    HWND hwnd = Bound(*this);
    return hwnd != nullptr && ::IsWindowEnabled(hwnd);
}

} // namespace dlg
