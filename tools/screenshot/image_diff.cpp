// Compares two images pixel by pixel.
// Usage: ravelin-image-diff BEFORE.png AFTER.png
// Prints "same" or the number of differing pixels and their bounding box; exits 0 when the
// images are identical, 1 when they differ (size or any pixel), 2 when one cannot be read.
#include <QImage>
#include <QRect>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ravelin-image-diff BEFORE.png AFTER.png\n");
        return 2;
    }
    const QImage before = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const QImage after = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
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
    return 1;
}
