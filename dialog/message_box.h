// Every message box of the program goes through AfxMessageBox, so tests can intercept it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dlg {

class Dialog;

struct MessageBoxRequest {
    Dialog* owner;       // the active dialog, nullptr when none is on screen
    std::string caption; // the application title
    std::string text;
};

// OK-only box with the exclamation icon, owned by the active dialog. Returns IDOK.
int AfxMessageBox(std::string_view text);

// A hook replaces the real box (tests count and record); an empty function restores it.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The executable's file name without its extension.
std::string ApplicationTitle();

// The backend's box for a request no hook took (dialog/qt/, dialog/win32/message_box.cpp).
int ShowMessageBox(const MessageBoxRequest& request);

} // namespace dlg
