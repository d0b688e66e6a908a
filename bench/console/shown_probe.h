// Shared by the start benchmarks: notices the first exposed top-level window, reports the
// time since the launcher's stamp and the resident memory (now and its peak), lists the
// window's controls by kind, then closes the window so the program ends the way a user would.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>

class QWidget;

namespace bench {

// A size in KiB from /proc/self/status ("VmRSS:" now, "VmHWM:" the peak); 0 when unreadable.
long StatusKiB(const char* field);

// Milliseconds since the wall-clock stamp in RAVELIN_BENCH_T0 ("seconds.micros", as bash's
// EPOCHREALTIME prints it, taken just before exec); negative when the variable is missing.
double MillisSinceLaunch();

// "QLabel=17,QPushButton=12,..." for the direct child controls of `window`, each counted
// under the nearest standard class it derives from.
QString ControlInventory(const QWidget& window);

class ShownProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportAndClose(QWidget* window, double shownMs);
    bool seen_ = false;
};

} // namespace bench
