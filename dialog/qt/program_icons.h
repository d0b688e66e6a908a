// The program's icon resources as the Qt backend finds them: icon N is the PNG images under
// ":/icons/N/" in the program's Qt resources, one per size, as a Win32 program finds its
// icon N among its own resources.
#pragma once

#include <QIcon>

namespace dlg {

// Decoded once while the application lives; a null icon where the program has none.
QIcon ProgramIcon(int resourceId);

} // namespace dlg
