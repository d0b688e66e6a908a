// Program start: the Qt application, then the application object's InitInstance.
#include "app/modbus_test_app.h"
#include "res/icons.h"
#include "res/resource.h"
#include "res/version.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    // No application name of our own: the title stays the executable's name.
    QCoreApplication::setApplicationVersion(QString::fromStdString(res::VersionText()));
    QApplication::setWindowIcon(res::LoadIcon(IDR_MAINFRAME));

    CModbusTestApp app;
    if (app.InitInstance())
        return QApplication::exec();
    return 0;
}
