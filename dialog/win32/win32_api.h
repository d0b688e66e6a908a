// windows.h for the backend: after the dialog core's names, since it makes IDOK and IDCANCEL
// macros (of the same values), which would turn the core's constants into numbers.
#pragma once

#include "dialog/dialog_template.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
