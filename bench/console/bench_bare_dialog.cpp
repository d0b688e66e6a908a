// The floor for any Qt console: a plain QDialog with the same number and kinds of controls
// as the console and the same size, started and measured the same way.
// Usage: bench_bare_dialog WIDTHxHEIGHT KIND=COUNT,KIND=COUNT,...  (as bench_console_start prints)
#include "bench/console/shown_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

namespace {

QWidget* MakeControl(const QString& kind, QWidget* parent) {
    if (kind == QLatin1String("QPushButton"))
        return new QPushButton(QStringLiteral("Button"), parent);
    if (kind == QLatin1String("QCheckBox"))
        return new QCheckBox(QStringLiteral("Check"), parent);
    if (kind == QLatin1String("QLineEdit"))
        return new QLineEdit(QStringLiteral("0"), parent);
    if (kind == QLatin1String("QPlainTextEdit"))
        return new QPlainTextEdit(QStringLiteral("text"), parent);
    if (kind == QLatin1String("QComboBox")) {
        auto* combo = new QComboBox(parent);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        return combo;
    }
    if (kind == QLatin1String("QGroupBox"))
        return new QGroupBox(QStringLiteral("Group"), parent);
    if (kind == QLatin1String("QLabel"))
        return new QLabel(QStringLiteral("Label"), parent);
    return new QWidget(parent);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_bare_dialog WIDTHxHEIGHT KIND=COUNT,...\n");
        return 2;
    }
    const QStringList size = QString::fromLatin1(argv[1]).split(QLatin1Char('x'));
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("ModbusRTU Protocol Test"));
    dialog.resize(size.value(0).toInt(), size.value(1).toInt());
    // Controls in rows of six, each a sixth of the width: every one is visible and painted.
    const int cellWidth = dialog.width() / 6;
    int placed = 0;
    for (const QString& entry :
         QString::fromLatin1(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = entry.split(QLatin1Char('='));
        for (int k = 0; k < pair.value(1).toInt(); ++k, ++placed)
            MakeControl(pair.value(0), &dialog)
                ->setGeometry((placed % 6) * cellWidth, (placed / 6) * 28, cellWidth - 4, 24);
    }
    bench::ShownProbe probe;
    app.installEventFilter(&probe);
    dialog.exec();
    return 0;
}
