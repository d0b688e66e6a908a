// Starts the console exactly as the program does (Qt application, icon, InitInstance with
// its modal console) and reports when the window is first exposed, then closes it.
#include "app/modbus_test_app.h"
#include "bench/console/shown_probe.h"
#include "res/icons.h"
#include "res/resource.h"
#include "res/version.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromStdString(res::VersionText()));
    QApplication::setWindowIcon(res::LoadIcon(IDR_MAINFRAME));
    bench::ShownProbe probe;
    qtApp.installEventFilter(&probe);
    CModbusTestApp app;
    return app.InitInstance() ? QApplication::exec() : 0;
}
