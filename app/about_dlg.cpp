#include "app/about_dlg.h"

#include "res/icons.h"
#include "res/resource.h"
#include "res/templates.h"

CAboutDlg::CAboutDlg(QWidget* parent) : dlg::Dialog(res::AboutDialogTemplate(), parent)
{
    // The template's icon control names icon 128 by number.
    dlg::Dialog::setIconResource(std::to_string(IDR_MAINFRAME), res::LoadIcon(IDR_MAINFRAME));
}
