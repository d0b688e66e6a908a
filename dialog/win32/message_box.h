// Every message box of the Win32 backend goes through AfxMessageBox, so tests can intercept it.
#pragma once

#include "dialog/win32/window_handle.h"

#include <functional>
#include <string>
#include <string_view>

namespace dlg {

struct MessageBoxRequest {
    HWND owner;          // the active dialog
    std::string caption; // the application title
    std::string text;
};

// OK-only box with the exclamation icon, owned by the active dialog. Returns IDOK.
int AfxMessageBox(std::string_view text);

// A hook replaces the real box (tests record); an empty function restores it.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The executable's file name without its extension.
std::string ApplicationTitle();

} // namespace dlg
