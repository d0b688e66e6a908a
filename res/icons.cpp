#include "res/icons.h"

#include "res/resource.h"

namespace res {

QIcon LoadIcon(int id) {
    QIcon icon;
    if (id == IDR_MAINFRAME) {
        icon.addFile(QStringLiteral(":/ravelin/ravelin-32.png"), QSize(32, 32));
        icon.addFile(QStringLiteral(":/ravelin/ravelin-16.png"), QSize(16, 16));
    }
    return icon;
}

} // namespace res
