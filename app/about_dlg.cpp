#include "app/about_dlg.h"

#include "res/templates.h"

CAboutDlg::CAboutDlg(QWidget* parent) : dlg::Dialog(res::AboutDialogTemplate(), parent) {}
