// The About box of the Windows shell: the template's dialog over the active one, which takes
// no input until it closes, as a modal box's owner.
#include "app/about_box.h"
#include "dialog/dialog.h"
#include "res/templates.h"

#include <windows.h>

void ShowAboutBox() {
    const HWND owner = dlg::Dialog::activeDialog();
    dlg::Dialog about(res::AboutDialogTemplate());
    if (!about.Create(owner))
        return;
    if (owner != nullptr)
        ::EnableWindow(owner, FALSE);
    about.DoModal();
    if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
}
