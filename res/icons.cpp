#include "res/icons.h"

#include "res/resource.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace res {

namespace {

// Read as PNG by the built-in reader only: letting Qt guess would first load every image
// format plugin on the machine to ask whether it reads PNG, most of the cost of the icon.
void AddPng(QIcon& icon, const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image));
}

} // namespace

QIcon LoadIcon(int id) {
    QIcon icon;
    if (id == IDR_MAINFRAME) {
        AddPng(icon, QStringLiteral(":/ravelin/ravelin-32.png"));
        AddPng(icon, QStringLiteral(":/ravelin/ravelin-16.png"));
    }
    return icon;
}

QIcon MainFrameIcon() {
    if (qGuiApp) {
        const QIcon held = QGuiApplication::windowIcon();
        if (!held.isNull())
            return held;
    }
    return LoadIcon(IDR_MAINFRAME);
}

} // namespace res
