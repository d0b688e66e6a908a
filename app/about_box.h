// The About box that the console's system menu opens, modal and owned by the active dialog.
// The shell of each window system gives it (the Qt one: app/about_dlg.cpp).
#pragma once

void ShowAboutBox();
