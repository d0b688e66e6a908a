// Compares two images pixel by pixel.
// Usage: ravelin-image-diff BEFORE.png AFTER.png [SHOWN.png]
// Prints "same" or the number of differing pixels and their bounding box; exits 0 when the
// images are identical, 1 when they differ (size or any pixel), 2 when one cannot be read.
// With SHOWN.png, a difference is also drawn there: the box before, after and the differing
// pixels in red, side by side, four times enlarged.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdio>

namespace {

void Show(const QImage& before, const QImage& after, const QRect& box, const QString& file) {
    constexpr int kScale = 4;
    QImage marks = after.copy(box);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (before.pixel(box.x() + x, box.y() + y) != after.pixel(box.x() + x, box.y() + y))
                marks.setPixel(x, y, qRgb(255, 0, 0));
    QImage shown(box.width() * 3 * kScale + 2 * kScale, box.height() * kScale,
                 QImage::Format_ARGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    const QImage parts[] = {before.copy(box), after.copy(box), marks};
    for (int i = 0; i < 3; ++i)
        painter.drawImage(
            QRect(i * (box.width() + 1) * kScale, 0, box.width() * kScale, box.height() * kScale),
            parts[i]);
    painter.end();
    shown.save(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: ravelin-image-diff BEFORE.png AFTER.png [SHOWN.png]\n");
        return 2;
    }
    const QImage before =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const QImage after =
        QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    if (before.isNull() || after.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", before.isNull() ? argv[1] : argv[2]);
        return 2;
    }
    if (before.size() != after.size()) {
        std::printf("size differs: %dx%d against %dx%d\n", before.width(), before.height(),
                    after.width(), after.height());
        return 1;
    }
    long differing = 0;
    QRect box;
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x)
            if (a[x] != b[x]) {
                ++differing;
                box |= QRect(x, y, 1, 1);
            }
    }
    if (differing == 0) {
        std::printf("same\n");
        return 0;
    }
    std::printf("%ld pixels differ, within x %d..%d, y %d..%d\n", differing, box.left(),
                box.right(), box.top(), box.bottom());
    if (argc == 4)
        Show(before, after, box, QString::fromLocal8Bit(argv[3]));
    return 1;
}
