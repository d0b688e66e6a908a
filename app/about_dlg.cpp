#include "app/about_dlg.h"

#include "res/icons.h"
#include "res/resource.h"
#include "res/templates.h"

#include <string>

namespace {

// The icon control names icon 128 by number, and finds it while the controls are built:
// register it before the base class builds them.
const dlg::DialogTemplate& AboutTemplate() {
    dlg::Dialog::setIconResource(std::to_string(IDR_MAINFRAME), res::LoadIcon(IDR_MAINFRAME));
    return res::AboutDialogTemplate();
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : dlg::Dialog(AboutTemplate(), parent) {}

void ShowAboutBox(QWidget* owner) {
    CAboutDlg about(owner);
    about.DoModal();
}
