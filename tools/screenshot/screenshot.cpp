// Renders the console and the About box to PNG files on the offscreen platform.
// Usage: ravelin-screenshot [--read-register [--read-count N]] [--lists] OUTDIR
//          ->  OUTDIR/console.png, OUTDIR/about.png
//   --read-register  opens COM1 (point RAVELIN_COM1 at a device or at plcsim) and presses
//                    "Read register" before the console is grabbed; read_register.sh does
//                    this against the simulated device.
//   --read-count N   puts N into Read Number first (a long Read Data list scrolls)
//   --lists          also opens each combo box's list and grabs it: OUTDIR/list-<name>.png
#include "app/about_dlg.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "dialog/qt/window.h"
#include "res/icons.h"
#include "res/resource.h"
#include "tests/support/console_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Options {
    bool readRegister = false;
    bool lists = false;
    QString readCount;
    QString outDir;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--read-register") == 0)
            options.readRegister = true;
        else if (std::strcmp(argv[i], "--read-count") == 0 && i + 1 < argc)
            options.readCount = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--lists") == 0)
            options.lists = true;
        else if (options.outDir.isEmpty() && argv[i][0] != '-')
            options.outDir = QString::fromLocal8Bit(argv[i]);
        else
            return false;
    }
    return !options.outDir.isEmpty();
}

// A button's handler runs inside click(); it has returned when click() does.
void Press(CModbusTestDlg& console, int id) {
    if (const std::string why = ravelin_test::Click(console, id); !why.empty())
        std::fprintf(stderr, "ravelin-screenshot: %s\n", why.c_str());
    QApplication::processEvents();
}

bool Save(QWidget& widget, const QDir& dir, const char* name) {
    QApplication::processEvents();
    const QString file = dir.filePath(QString::fromLatin1(name));
    if (widget.grab().save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

// Each combo box's opened list, the way a click on its arrow shows it.
bool SaveLists(CModbusTestDlg& console, const QDir& dir) {
    bool ok = true;
    for (QComboBox* combo : console.window().findChildren<QComboBox*>()) {
        combo->showPopup();
        QApplication::processEvents();
        const QByteArray name = "list-" + combo->objectName().toLatin1() + ".png";
        ok = Save(*combo->view()->window(), dir, name.constData()) && ok;
        combo->hidePopup();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: ravelin-screenshot [--read-register [--read-count N]] [--lists] OUTDIR\n");
        return 2;
    }
    const QDir dir(options.outDir);
    QApplication::setWindowIcon(res::LoadIcon(IDR_MAINFRAME));
    // Nobody is there to press OK: messages go to stderr.
    dlg::SetMessageBoxHook([](const dlg::MessageBoxRequest& request) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return dlg::IDOK;
    });

    CModbusTestDlg console;
    console.Create();
    if (options.readRegister) {
        Press(console, IDC_OPEN_PORT);
        if (!options.readCount.isEmpty())
            ravelin_test::TypeText(console, IDC_READ_COUNT, options.readCount.toStdString());
        Press(console, IDC_READ_REGISTER);
    }
    bool ok = Save(console.window(), dir, "console.png");
    if (options.lists)
        ok = SaveLists(console, dir) && ok;

    CAboutDlg about(&console);
    about.Create();
    ok = Save(about.window(), dir, "about.png") && ok;
    return ok ? 0 : 1;
}
