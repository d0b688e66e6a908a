/*
 * Hands icon lookups by resource id to the dialog layer, caching nothing here.
 */
#include "res/icons.h"

#include "dialog/qt/program_icons.h"
#include "res/resource.h"

namespace res {

QIcon LoadIcon(int id) {
    return dlg::ProgramIcon(id);
}

QIcon MainFrameIcon() {
    return LoadIcon(IDR_MAINFRAME);
}

} // namespace res
