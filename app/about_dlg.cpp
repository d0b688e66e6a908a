/*
 * The icon registration, the modal run and the deregistration all fall within one ShowAboutBox
 * call, because the dialog is a local object there.
 */
#include "app/about_dlg.h"

#include "dialog/qt/window.h"
#include "res/icons.h"
#include "res/resource.h"
#include "res/templates.h"

#include <string>

CAboutIconRegistered::CAboutIconRegistered() {
    dlg::Window::setIconResource(std::to_string(IDR_MAINFRAME), res::MainFrameIcon());
}

CAboutIconRegistered::~CAboutIconRegistered() {
    // The null icon goes under the constructor's key.
    dlg::Window::setIconResource(std::to_string(IDR_MAINFRAME), QIcon());
}

CAboutDlg::CAboutDlg(dlg::Dialog* owner) : dlg::Dialog(res::AboutDialogTemplate(), owner) {}

void ShowAboutBox() {
    CAboutDlg about(dlg::Dialog::activeDialog());
    about.DoModal();
}
