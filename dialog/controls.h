// Control objects bound to a dialog's controls by DDX_Control.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QAbstractButton;
class QComboBox;

namespace dlg {

class Dialog;

inline constexpr int CB_ERR = -1;

class ComboBox {
public:
    void attach(QComboBox* widget) { widget_ = widget; }
    void attach(Dialog& dialog, int id); // control `id` of `dialog`
    QComboBox* widget() const { return widget_; }

    int AddString(std::string_view text); // sorted lists insert in order; returns the index
    // At `index` (-1: the end), sorted list or not; returns the index.
    int InsertString(int index, std::string_view text);
    std::string GetLBText(int index) const; // the item's text; empty for a bad index
    int SetCurSel(int index);             // -1 clears the selection; CB_ERR for a bad index
    int GetCurSel() const;                // CB_ERR (-1) when no item is selected
    int GetCount() const;
    std::string GetWindowText() const; // the edit part's text
    void SetItemToolTip(int index, std::string_view tip);
    // Runs `handler` each time the list is about to drop down.
    void OnDropDown(std::function<void()> handler);
    void EnableWindow(bool enable);

private:
    QComboBox* widget_ = nullptr;
};

class Button {
public:
    void attach(QAbstractButton* widget) { widget_ = widget; }
    void attach(Dialog& dialog, int id); // control `id` of `dialog`
    QAbstractButton* widget() const { return widget_; }

    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

private:
    QAbstractButton* widget_ = nullptr;
};

} // namespace dlg
