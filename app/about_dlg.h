// The About box: template 100, no members, no handlers; OK and Esc close it.
#pragma once

#include "dialog/dialog.h"

// The icon control names icon 128 by number and looks it up while the dialog builds its
// controls: a base constructed before the dialog registers it, and takes it back after the
// dialog is gone, so that no image outlives the application.
struct CAboutIconRegistered {
    CAboutIconRegistered();
    ~CAboutIconRegistered();
    CAboutIconRegistered(const CAboutIconRegistered&) = delete;
    CAboutIconRegistered& operator=(const CAboutIconRegistered&) = delete;
};

class CAboutDlg : private CAboutIconRegistered, public dlg::Dialog {
public:
    explicit CAboutDlg(dlg::Dialog* owner = nullptr);
};

// ShowAboutBox (app/about_box.h) runs it modally over the active dialog.
void ShowAboutBox();
