// Program start: the Qt application, then the application object's InitInstance.
#include "app/display_check.h"
#include "app/modbus_test_app.h"
#include "res/icons.h"
#include "res/resource.h"
#include "res/version.h"

#include <QApplication>
#include <optional>

int main(int argc, char** argv) {
    std::optional<NoDisplayGuard> guard(std::in_place, argv[0]);
    QApplication qtApp(argc, argv);
    guard.reset();
    // No application name of our own: the title stays the executable's name.
    QCoreApplication::setApplicationVersion(QString::fromStdString(res::VersionText()));
    QApplication::setWindowIcon(res::LoadIcon(IDR_MAINFRAME));

    CModbusTestApp app;
    if (app.InitInstance())
        return QApplication::exec();
    return 0;
}
