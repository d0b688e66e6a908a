// A dialog made from a template by the system's dialog manager, with access by control id,
// data exchange, handler dispatch and the system menu. Knows nothing of what it is for.
#pragma once

#include "dialog/dialog_template.h"
#include "dialog/win32/window_handle.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dlg {

class DataExchange;

class Dialog {
public:
    explicit Dialog(const DialogTemplate& dialogTemplate);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Makes the window (once), runs OnInitDialog and shows it, without a loop of its own:
    // false when the system refused the template.
    bool Create(HWND owner = nullptr);
    // Create, then the loop until EndDialog; the result EndDialog was given, -1 on failure.
    int DoModal();
    void EndDialog(int result);
    bool ended() const { return ended_; }
    // Tab, Enter and Esc of a message meant for this dialog; true when it was.
    bool PreTranslateMessage(tagMSG& message);

    // The dialog on top: the last created of this backend that is still a window.
    static HWND activeDialog();

    HWND hwnd() const { return hwnd_; }
    const DialogTemplate& dialogTemplate() const { return template_; }
    // true: controls to members, with validation; false: members to controls.
    bool UpdateData(bool saveAndValidate = true);

    // Access by control id. Texts hold line breaks as "\r\n", as the edit controls do.
    HWND item(int id) const; // nullptr for an unknown id
    std::string itemText(int id) const;
    void setItemText(int id, std::string_view text);
    // As setItemText, for a field that shows the first `unchanged` bytes of `text` already:
    // an edit replaces only what follows them (never split a "\r\n").
    void setItemTextFrom(int id, std::string_view text, std::size_t unchanged);
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    void showItem(int id, bool show);
    void setChecked(int id, bool checked);
    bool isChecked(int id) const;
    void focusItem(int id);
    // Paints every control whose content changed, now, before the caller goes on (it may
    // sleep with no message loop running).
    void redrawNow();

    // A button's click, an edit's text change; each runs through dispatch(), which ends it
    // on an error and shows the error's message.
    void onClicked(int id, std::function<void()> handler);
    void onTextChanged(int id, std::function<void()> handler);
    // A combo box's list about to drop down.
    void onDropDown(int id, std::function<void()> handler);
    void dispatch(const std::function<void()>& handler);
    // The button whose click handler runs now; 0 outside one.
    int clickedControl() const { return clickedControl_; }
    // A combo box's item tips (ComboBox::SetItemToolTip): the selected item's is the box's.
    void setItemTip(int comboId, int index, std::string_view tip);

    // System menu: an entry appended after a separator; chosen, it calls OnSysCommand.
    void appendSystemMenuItem(int commandId, std::string_view text);
    // Before the window or the entry exists too: applied once the entry is appended.
    void enableSystemMenuItem(int commandId, bool enable);
    // The window's icon, big and small, from the program's icon resource `resourceId`.
    void setIcon(int resourceId);
    // The folder in the system's file manager; false when none opened.
    bool openFolder(const std::string& path);

protected:
    virtual void DoDataExchange(DataExchange& dx);
    // Base: UpdateData(FALSE). Returning true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Enter with no push button focused: UpdateData(TRUE), end only if it passed.
    virtual void OnOK();
    // Esc and the close box: end at once.
    virtual void OnCancel();
    virtual void OnSysCommand(int commandId);
    // An error ended a handler; called before its message is shown. Base: nothing.
    virtual void OnHandlerError(const std::exception& error);

private:
    friend struct DialogWindow; // the window procedure
    std::intptr_t handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void command(int id, int code);
    void pressEnter();
    void showItemTip(int comboId);

    const DialogTemplate& template_;
    HWND hwnd_ = nullptr;
    bool ended_ = false;
    int result_ = -1;
    int exchangeDepth_ = 0; // control notifications are held back during a transfer
    bool systemMenuSeparated_ = false;
    int clickedControl_ = 0;
    HWND tips_ = nullptr; // the tooltip window of the combo boxes' item tips
    std::map<int, std::map<int, std::string>> itemTips_;
    std::map<int, bool> systemMenuEnabled_; // also said before the window or the entry exists
    std::map<int, std::function<void()>> clicked_;
    std::map<int, std::function<void()>> textChanged_;
    std::map<int, std::function<void()>> dropDown_;
};

} // namespace dlg
