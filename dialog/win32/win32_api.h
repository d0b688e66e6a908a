// windows.h for the backend: after the dialog core's names, since it makes IDOK and IDCANCEL
// macros (of the same values), which would turn the core's constants into numbers.
#pragma once

#include "dialog/dialog_template.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// The backend's words, not windows.h's: ComboBox::GetWindowText is ours.
#undef GetWindowText
