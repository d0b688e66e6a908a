// The About box of the Windows shell: the template's dialog over the active one, which takes
// no input until it closes, as a modal box's owner.
#include "app/about_box.h"
#include "dialog/dialog.h"
#include "dialog/win32/window.h"
#include "res/templates.h"

#include <windows.h>

void ShowAboutBox() {
    dlg::Dialog* shown = dlg::Dialog::activeDialog();
    const HWND owner = shown == nullptr ? nullptr : shown->window().hwnd();
    dlg::Dialog about(res::AboutDialogTemplate(), shown);
    if (!about.Create())
        return;
    if (owner != nullptr)
        ::EnableWindow(owner, FALSE);
    about.DoModal();
    if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
}
