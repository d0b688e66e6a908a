// Icon resources: the images under ":/icons/<id>/" of the program's Qt resources.
#pragma once

#include <QIcon>

namespace res {

// IDR_MAINFRAME: one icon with its 32 x 32 and 16 x 16 images; a null icon for other ids.
QIcon LoadIcon(int id);

// IDR_MAINFRAME, decoded once while the application lives.
QIcon MainFrameIcon();

} // namespace res
