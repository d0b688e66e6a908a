/*
 * Builds the About box from its template and runs it modally as a local object, so its icon stays
 * registered only while ShowAboutBox runs.
 */
#include "app/about_dlg.h"

#include "res/icons.h"
#include "res/resource.h"
#include "res/templates.h"

#include <string>

CAboutIconRegistered::CAboutIconRegistered() {
    dlg::Dialog::setIconResource(std::to_string(IDR_MAINFRAME), res::MainFrameIcon());
}

CAboutIconRegistered::~CAboutIconRegistered() {
    dlg::Dialog::setIconResource(std::to_string(IDR_MAINFRAME), QIcon());
}

CAboutDlg::CAboutDlg(QWidget* parent) : dlg::Dialog(res::AboutDialogTemplate(), parent) {}

void ShowAboutBox() {
    CAboutDlg about(dlg::Dialog::activeDialog());
    about.DoModal();
}
