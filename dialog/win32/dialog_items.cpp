// Controls by id: texts in UTF-8, states, focus.
#include "dialog/dialog.h"
#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"
#include "dialog/win32/window.h"

#include <algorithm>

namespace dlg {

bool Dialog::hasItem(int id) const {
    return window_->item(id) != nullptr;
}

void Dialog::selectItemText(int id) {
    if (HWND edit = window_->item(id))
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

std::string Dialog::itemText(int id) const {
    HWND control = window_->item(id);
    if (control == nullptr)
        return {};
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got));
    return Narrow(text);
}

void Dialog::setItemText(int id, std::string_view text) {
    if (HWND control = window_->item(id))
        ::SetWindowTextW(control, Wide(text).c_str());
}

// The edit replaces its text from the first changed character: a long display that grows
// at its end lays out only the new lines.
void Dialog::setItemTextFrom(int id, std::string_view text, std::size_t unchanged) {
    HWND control = window_->item(id);
    unchanged = std::min(unchanged, text.size());
    const std::wstring head = Wide(text.substr(0, unchanged));
    const int length = control == nullptr ? 0 : ::GetWindowTextLengthW(control);
    std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
    if (control != nullptr)
        shown.resize(static_cast<std::size_t>(::GetWindowTextW(control, shown.data(), length + 1)));
    wchar_t name[8] = {};
    if (control != nullptr)
        ::GetClassNameW(control, name, 8);
    if (control == nullptr || ::lstrcmpiW(name, L"Edit") != 0 ||
        shown.compare(0, head.size(), head) != 0 || shown.size() < head.size()) {
        setItemText(id, text); // not what it showed: all of it
        return;
    }
    // EM_REPLACESEL keeps to the user's limit, which text the program sets does not.
    const LRESULT limit = ::SendMessageW(control, EM_GETLIMITTEXT, 0, 0);
    ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    ::SendMessageW(control, EM_SETSEL, head.size(), -1);
    ::SendMessageW(control, EM_REPLACESEL, FALSE,
                   reinterpret_cast<LPARAM>(Wide(text.substr(unchanged)).c_str()));
    ::SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void Dialog::showItem(int id, bool show) {
    if (HWND control = window_->item(id))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void Dialog::redrawNow() {
    if (window_->hwnd() != nullptr)
        ::RedrawWindow(window_->hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// One tooltip window for the dialog, a tool for each combo box and its edit part.
void Window::setItemTip(int comboId, int index, std::string_view tip) {
    HWND combo = item(comboId);
    if (combo == nullptr || index < 0 || index >= ::SendMessageW(combo, CB_GETCOUNT, 0, 0))
        return;
    if (tips_ == nullptr) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&classes);
        tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    auto& tips = itemTips_[comboId];
    if (tips.empty()) {
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        ::GetComboBoxInfo(combo, &parts);
        for (HWND window : {combo, parts.hwndItem}) {
            if (window == nullptr)
                continue;
            TOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE; // what every comctl32 takes
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = hwnd_;
            tool.uId = reinterpret_cast<UINT_PTR>(window);
            tool.lpszText = const_cast<wchar_t*>(L"");
            ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    tips[index] = std::string(tip);
    showItemTip(comboId);
}

void Window::showItemTip(int comboId) {
    const auto found = itemTips_.find(comboId);
    HWND combo = item(comboId);
    if (found == itemTips_.end() || combo == nullptr || tips_ == nullptr)
        return;
    const int selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const auto tip = found->second.find(selected);
    const std::wstring text = Wide(tip == found->second.end() ? std::string() : tip->second);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ::GetComboBoxInfo(combo, &parts);
    for (HWND window : {combo, parts.hwndItem}) {
        if (window == nullptr)
            continue;
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(window);
        tool.lpszText = const_cast<wchar_t*>(text.c_str());
        ::SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Dialog::enableItem(int id, bool enable) {
    if (HWND control = window_->item(id))
        ::EnableWindow(control, enable ? TRUE : FALSE);
}

bool Dialog::isItemEnabled(int id) const {
    HWND control = window_->item(id);
    return control != nullptr && ::IsWindowEnabled(control);
}

void Dialog::setChecked(int id, bool checked) {
    ::CheckDlgButton(window_->hwnd(), id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Dialog::isChecked(int id) const {
    return ::IsDlgButtonChecked(window_->hwnd(), id) == BST_CHECKED;
}

void Dialog::focusItem(int id) {
    if (HWND control = window_->item(id))
        ::SendMessageW(window_->hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

} // namespace dlg
