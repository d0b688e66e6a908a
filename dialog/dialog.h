// A dialog built from a template, with access by control id, data exchange and handler
// dispatch. Knows nothing of what the dialog is for, nor of the window system: its window is
// the backend's (dialog/qt/window.h, dialog/win32/window.h), and the rules every backend
// keeps alike (dispatch, refusals, the transfer's lockout) are dialog/dialog.cpp's.
#pragma once

#include "dialog/dialog_template.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace dlg {

class DataExchange;
class Window;

class Dialog {
public:
    // `owner`: the dialog this one is shown over (its window owns this one's).
    explicit Dialog(const DialogTemplate& dialogTemplate, Dialog* owner = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Makes the window and its controls (once), runs OnInitDialog (once) and shows it,
    // without a loop of its own: for the Windows shell and tests, which run their own.
    // False when the system refused the template.
    bool Create();
    // Create, then the loop until EndDialog; IDOK or IDCANCEL, -1 when no window was made.
    int DoModal();
    void EndDialog(int result);

    // The dialog on top: the last shown of this layer that is still on screen.
    static Dialog* activeDialog();
    // The backend's window, for the backend and its tests.
    Window& window() const { return *window_; }
    const DialogTemplate& dialogTemplate() const { return template_; }

    // true: controls to members, with validation; returns whether every field passed.
    // false: members to controls.
    bool UpdateData(bool saveAndValidate = true);

    // Access by control id. Texts hold line breaks as "\r\n".
    std::string itemText(int id) const;
    void setItemText(int id, std::string_view text);
    // As setItemText, for a field that shows the first `unchanged` bytes of `text` already:
    // an edit lays out again only what follows them (never split a "\r\n").
    void setItemTextFrom(int id, std::string_view text, std::size_t unchanged);
    bool hasItem(int id) const;
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    void showItem(int id, bool show);
    void setChecked(int id, bool checked);
    bool isChecked(int id) const;
    void focusItem(int id);
    // Selects an edit's whole text, so the next keystroke replaces it.
    void selectItemText(int id);
    // Paints every control whose content changed, now, before the caller goes on (it may
    // sleep with no event loop running).
    void redrawNow();

    // A button's click, an edit's text change, a combo box's list about to drop down: each
    // runs through dispatch(), which ends it on an error and shows the error's message.
    void onClicked(int id, std::function<void()> handler);
    void onTextChanged(int id, std::function<void()> handler);
    void onDropDown(int id, std::function<void()> handler);
    void dispatch(const std::function<void()>& handler);
    // The button whose click handler runs now; 0 outside one.
    int clickedControl() const { return clickedControl_; }
    // A combo box's item tip (ComboBox::SetItemToolTip).
    void setItemTip(int comboId, int index, std::string_view tip);

    // System menu: an entry appended after a separator; chosen, it calls OnSysCommand.
    void appendSystemMenuItem(int commandId, std::string_view text);
    // Before the entry exists too: applied once it is appended.
    void enableSystemMenuItem(int commandId, bool enable);
    // The window's icon from the program's icon resource `resourceId`.
    void setIcon(int resourceId);
    // The folder in the system's file manager; false when none could be started.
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
    friend class Window; // reports the user's acts and runs the handlers below
    // What the window reports of control `id`; each is refused during a transfer.
    void clicked(int id);
    void textChanged(int id);
    void droppedDown(int id);

    const DialogTemplate& template_;
    int exchangeDepth_ = 0; // control notifications are held back during a transfer
    int clickedControl_ = 0;
    std::map<int, std::function<void()>> clicked_;
    std::map<int, std::function<void()>> textChanged_;
    std::map<int, std::function<void()>> dropDown_;
    std::unique_ptr<Window> window_;
};

// The busy cursor over the program's windows while a handler blocks their message loop (a
// fixed wait): shown by the first one made, put back as it was when the last one goes, also
// when the handler ends in an error.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // One is alive now.
    static bool shown();

private:
    static void show(bool busy); // the backend's
};

// The system clipboard as text; line breaks "\r\n" as in the dialog's texts.
void SetClipboardText(std::string_view text);
std::string ClipboardText();

} // namespace dlg
