/*
 * Waits for a visible top-level widget's window to be exposed, then prints one line of
 * measurements and closes that window. Control runs from eventFilter through a zero timer to
 * reportAndClose, which gathers the memory figures and the control counts. The probe must be
 * installed as an event filter where it sees the window's events, and it reports at most once.
 */
#include "bench/console/shown_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace bench {

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        // The whole first word is compared, so `field` must carry the colon: "VmRSS:" on a line
        // "VmRSS: 5120 kB" gives 5120. Other lines are skipped up to their newline.
        if (key == field) {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

double MillisSinceLaunch() {
    const char* stamp = std::getenv("RAVELIN_BENCH_T0");
    if (!stamp || !*stamp)
        return -1;
    const double launched = std::strtod(stamp, nullptr);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Both sides are wall-clock seconds since the epoch, since a steady clock could not be
    // compared with the launcher's stamp: launched at 100.25 and now 100.90 gives 650.
    return std::chrono::duration<double>(now).count() * 1000.0 - launched * 1000.0;
}

QString ControlInventory(const QWidget& window) {
    // None of these classes derives from another, so their order is free. A base class such as
    // QFrame would have to stand after QLabel and QPlainTextEdit, because the first match wins.
    static const char* const kinds[] = {"QPushButton", "QCheckBox", "QLineEdit", "QPlainTextEdit",
                                        "QComboBox",   "QGroupBox", "QLabel"};
    std::map<QString, int> counts;
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue; // menus and other pop-ups are not controls of the form
        QString kind = QStringLiteral("QWidget");
        for (const char* candidate : kinds)
            if (child->inherits(candidate)) {
                kind = QString::fromLatin1(candidate);
                break;
            }
        ++counts[kind];
    }
    QStringList parts;
    // The map keeps the kinds in name order, which makes the line comparable between runs; kinds
    // with no control are absent.
    for (const auto& [kind, count] : counts)
        parts << QStringLiteral("%1=%2").arg(kind).arg(count);
    return parts.join(QLatin1Char(','));
}

bool ShownProbe::eventFilter(QObject* watched, QEvent* event) {
    if (!seen_ && event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        QWidget* widget = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (window && top->windowHandle() == window && top->isVisible())
                widget = top;
        // Qt also sends Expose when a window stops being exposed, hence the second test. seen_ is
        // set only here, so events of other windows leave the probe waiting.
        if (widget && window->isExposed()) {
            seen_ = true;
            // Taken before the timer is queued, so the time spent until the report is not part of
            // it.
            const double shownMs = MillisSinceLaunch();
            // Memory once the first frame has been painted.
            QTimer::singleShot(0, widget,
                               [this, widget, shownMs] { reportAndClose(widget, shownMs); });
        }
    }
    // The event is only observed and goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

void ShownProbe::reportAndClose(QWidget* window, double shownMs) {
    // The kernel brings VmHWM up to date lazily: it can trail the current VmRSS a little.
    const long rss = StatusKiB("VmRSS:");
    const long peak = std::max(rss, StatusKiB("VmHWM:"));
    std::printf("shown_ms=%.1f rss_kib=%ld peak_kib=%ld size=%dx%d controls=%s\n", shownMs, rss,
                peak, window->width(), window->height(), qPrintable(ControlInventory(*window)));
    // Flushed before the close, which may end the program.
    std::fflush(stdout);
    window->close();
}

} // namespace bench
