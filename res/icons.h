// Icon resources.
#pragma once

#include <QIcon>

namespace res {

// IDR_MAINFRAME: one icon with its 32 x 32 and 16 x 16 images; a null icon for other ids.
QIcon LoadIcon(int id);

// IDR_MAINFRAME as the running application already holds it, when it was given to the
// application, so that it is decoded once; loaded otherwise. The application owns it.
QIcon MainFrameIcon();

} // namespace res
