/*
 * Builds a request from the active dialog, the title and the text, then gives it to the installed
 * hook or, without one, to a modal MessageBoxW.
 */
#include "dialog/win32/message_box.h"

#include "dialog/win32/dialog.h"
#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"
#include "platform/platform.h"

#include <utility>

namespace dlg {
namespace {

// Built on first use, so a hook can be set even during static initialization.
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

} // namespace

std::string ApplicationTitle() {
    return platform::ExecutableName();
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

int AfxMessageBox(std::string_view text) {
    const MessageBoxRequest request{Dialog::activeDialog(), ApplicationTitle(), std::string(text)};
    // The hook's own result goes back to the caller, so it can answer something other than IDOK.
    if (Hook())
        return Hook()(request);
    ::MessageBoxW(request.owner, Wide(request.text).c_str(), Wide(request.caption).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    return IDOK;
}

} // namespace dlg
