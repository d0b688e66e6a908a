// Control objects bound to a dialog's controls by DDX_Control; each backend gives their calls
// over its own controls (dialog/qt/controls.cpp, dialog/win32/controls.cpp).
#pragma once

#include "dialog/dialog_template.h"

#include <functional>
#include <string>
#include <string_view>

namespace dlg {

class Dialog;

// Control `id` of a dialog, looked up by each call: nothing of a window outlives it here.
class BoundControl {
public:
    void attach(Dialog& dialog, int id) {
        dialog_ = &dialog;
        id_ = id;
    }
    Dialog* dialog() const { return dialog_; }
    int id() const { return id_; }

private:
    Dialog* dialog_ = nullptr;
    int id_ = 0;
};

class ComboBox : public BoundControl {
public:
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
};

class Button : public BoundControl {
public:
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
};

} // namespace dlg
