// Draws the application icon (a serial plug with a square wave) at 32 x 32 and 16 x 16.
// Usage: ravelin-icon-render OUTDIR  ->  OUTDIR/ravelin-32.png, OUTDIR/ravelin-16.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kBackground(0x1f, 0x4e, 0x8c);
const QColor kPlug(0xf2, 0xf2, 0xf2);
const QColor kPin(0x1f, 0x4e, 0x8c);
const QColor kWave(0x4c, 0xd9, 0x64);

// The D-shaped shell of a 9-pin plug, in a 32-unit square.
QPainterPath plugShell() {
    QPainterPath shell;
    shell.moveTo(5, 5);
    shell.lineTo(27, 5);
    shell.lineTo(24, 17);
    shell.lineTo(8, 17);
    shell.closeSubpath();
    return shell;
}

void drawWave(QPainter& p, qreal width) {
    QPainterPath wave;
    wave.moveTo(4, 27);
    wave.lineTo(9, 27);
    wave.lineTo(9, 21);
    wave.lineTo(16, 21);
    wave.lineTo(16, 27);
    wave.lineTo(23, 27);
    wave.lineTo(23, 21);
    wave.lineTo(28, 21);
    p.setPen(QPen(kWave, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kBackground);
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 5, 5);
    p.setBrush(kPlug);
    p.drawPath(plugShell());
    // Pins only where they stay visible; the small image keeps shell and wave.
    if (size >= 32) {
        p.setBrush(kPin);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(9 + 3.5 * i, 9), 1.2, 1.2);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(10.75 + 3.5 * i, 13), 1.2, 1.2);
    }
    drawWave(p, size >= 32 ? 2.0 : 3.0);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ravelin-icon-render OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {32, 16}) {
        const QString file = out.filePath(QStringLiteral("ravelin-%1.png").arg(size));
        if (!drawIcon(size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
