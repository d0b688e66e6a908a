#include "dialog/message_box.h"

#include "dialog/dialog.h"

#include <utility>

namespace dlg {
namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

int AfxMessageBox(std::string_view text) {
    const MessageBoxRequest request{Dialog::activeDialog(), ApplicationTitle(), std::string(text)};
    if (Hook())
        return Hook()(request);
    return ShowMessageBox(request);
}

} // namespace dlg
