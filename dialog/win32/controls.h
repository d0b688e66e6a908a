// Control objects bound to a Win32 dialog's controls by DDX_Control: the calls the console
// makes on the Qt backend's ComboBox and Button, over the system's controls.
#pragma once

#include "dialog/win32/window_handle.h"

#include <functional>
#include <string>
#include <string_view>

namespace dlg {

class Dialog;

class ComboBox {
public:
    void attach(Dialog& dialog, int id);
    HWND hwnd() const { return hwnd_; }

    int AddString(std::string_view text); // sorted lists insert in order; returns the index
    // At `index` (-1: the end), sorted list or not; returns the index.
    int InsertString(int index, std::string_view text);
    std::string GetLBText(int index) const; // the item's text; empty for a bad index
    int SetCurSel(int index);             // -1 clears the selection; CB_ERR for a bad index
    int GetCurSel() const;                // CB_ERR (-1) when no item is selected
    int GetCount() const;
    std::string GetWindowText() const; // the edit part's text
    // The tip of the selected item is the box's tooltip.
    void SetItemToolTip(int index, std::string_view tip);
    // Runs `handler` each time the list is about to drop down.
    void OnDropDown(std::function<void()> handler);
    void EnableWindow(bool enable);

private:
    Dialog* dialog_ = nullptr;
    int id_ = 0;
    HWND hwnd_ = nullptr;
};

class Button {
public:
    void attach(Dialog& dialog, int id);
    HWND hwnd() const { return hwnd_; }

    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

private:
    HWND hwnd_ = nullptr;
};

} // namespace dlg
