// The window handle by its own name, without windows.h: the console includes the backend's
// headers, and windows.h's macros (GetWindowText, LoadString, ERROR, ...) would rename its words.
#pragma once

struct HWND__;
using HWND = HWND__*; // windows.h's STRICT typedef names the same type
struct tagMSG;
