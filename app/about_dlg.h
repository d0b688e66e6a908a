// The About box: template 100, no members, no handlers; OK and Esc close it.
#pragma once

#include "dialog/dialog.h"

class CAboutDlg : public dlg::Dialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// Runs the About box modally over `owner`: the console's system-menu entry.
void ShowAboutBox(QWidget* owner);
