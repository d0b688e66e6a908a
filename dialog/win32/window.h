// The Win32 backend's window of a dialog: made by the system's dialog manager from the
// template's bytes, its messages turned into the dialog's reports. For the backend, its tests
// and the Windows shell; it does without windows.h, so its macros never reach its users.
#pragma once

#include "dialog/dialog.h"
#include "dialog/win32/window_handle.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace dlg {

class Window {
public:
    Window(Dialog& dialog, Dialog* owner);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Dialog& dialog() const { return dialog_; }
    HWND hwnd() const { return hwnd_; }
    HWND item(int id) const; // nullptr for an unknown id, or before the window is made
    bool ended() const { return ended_; }
    int result() const { return result_; }
    // Tab, Enter and Esc of a message meant for this dialog; true when it was.
    bool PreTranslateMessage(tagMSG& message);

    // The dialog whose window `hwnd` is; nullptr for any other window.
    static Dialog* dialogOf(HWND hwnd);
    // Created and not yet destroyed, the last one visible, else the last one made.
    static HWND activeWindow();

    bool create();
    int runModal();
    void end(int result);
    void setItemTip(int comboId, int index, std::string_view tip);
    void appendSystemMenuItem(int commandId, std::string_view text);
    void enableSystemMenuItem(int commandId, bool enable);

private:
    friend struct DialogProc; // the window procedure
    std::intptr_t handle(unsigned message, std::uintptr_t wParam);
    void command(int id, int code);
    void pressEnter();
    void showItemTip(int comboId);

    Dialog& dialog_;
    Dialog* owner_;
    HWND hwnd_ = nullptr;
    bool ended_ = false;
    int result_ = -1;
    bool systemMenuSeparated_ = false;
    HWND tips_ = nullptr; // the tooltip window of the combo boxes' item tips
    std::map<int, std::map<int, std::string>> itemTips_;
    std::map<int, bool> systemMenuEnabled_; // also said before the window or the entry exists
};

} // namespace dlg
