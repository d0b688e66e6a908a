// The Win32 backend's message box and the program's title.
#include "dialog/message_box.h"

#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"
#include "dialog/win32/window.h"
#include "platform/platform.h"

namespace dlg {

std::string ApplicationTitle() {
    return platform::ExecutableName();
}

int ShowMessageBox(const MessageBoxRequest& request) {
    HWND owner = request.owner == nullptr ? nullptr : request.owner->window().hwnd();
    ::MessageBoxW(owner, Wide(request.text).c_str(), Wide(request.caption).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    return IDOK;
}

} // namespace dlg
