#include "dialog/qt/program_icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <map>

namespace dlg {
namespace {

std::map<int, QIcon>& Decoded() {
    static std::map<int, QIcon> icons;
    return icons;
}

// Run as the application ends, so that no image outlives it.
void ForgetDecoded() {
    Decoded().clear();
}

QIcon Decode(int resourceId) {
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons/%1").arg(resourceId));
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        // Read as PNG by the built-in reader only: letting Qt guess would first load every
        // image format plugin on the machine to ask whether it reads PNG, most of the cost
        // of the icon.
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

QIcon ProgramIcon(int resourceId) {
    if (QCoreApplication::instance() == nullptr)
        return Decode(resourceId);
    std::map<int, QIcon>& icons = Decoded();
    if (icons.empty())
        qAddPostRoutine(ForgetDecoded);
    const auto found = icons.find(resourceId);
    if (found != icons.end())
        return found->second;
    return icons.emplace(resourceId, Decode(resourceId)).first->second;
}

} // namespace dlg
