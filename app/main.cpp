// Program start: the command line, the Qt application, the journal, then the application
// object's InitInstance.
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/modbus_test_app.h"
#include "app/profile_start.h"
#include "app/stop_signals.h"
#include "journal/journal.h"
#include "res/icons.h"
#include "res/resource.h"
#include "res/version.h"

#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The command line in UTF-8, without the program's name.
std::vector<std::string> Utf8(const QStringList& args) {
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(args.size()));
    for (const QString& arg : args)
        utf8.push_back(arg.toStdString());
    return utf8;
}

QStringList Arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

constexpr int kExitUsage = 64; // as ravelin-cli and plcsim
int Refuse(const QString& why) {
    std::fprintf(stderr, "ravelin: %s\nTry 'ravelin --help'.\n", qPrintable(why));
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Help and version before the application object, which needs a display.
    CommandLine early = ParseCommandLine(Utf8(Arguments(argc, argv)));
    if (early.help || early.version) {
        const std::string text = early.help ? UsageText() : "ravelin " + res::VersionText() + "\n";
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (!early.error.empty())
        return Refuse(QString::fromStdString(early.error));
    StartFields fields; // a saved setup's, under the options given
    if (const std::string refusal = TakeProfile(early, fields); !refusal.empty())
        return Refuse(QString::fromStdString(refusal));
    const auto rs485 = Rs485Asked(early);
    if (const auto* refusal = std::get_if<std::string>(&rs485))
        return Refuse(QString::fromStdString(*refusal));
    if (const std::string refusal = EchoRefusal(early); !refusal.empty())
        return Refuse(QString::fromStdString(refusal));

    std::optional<NoDisplayGuard> guard(std::in_place, argv[0]);
    QApplication qtApp(argc, argv);
    // What Qt did not take is ours or unknown; a refusal is all that is said then.
    const CommandLine line = ParseCommandLine(Utf8(QCoreApplication::arguments().mid(1)));
    if (!line.unknown.empty()) {
        guard->forget();
        return Refuse(QStringLiteral("unknown argument '%1'")
                          .arg(QString::fromStdString(EchoArgument(line.unknown))));
    }
    guard.reset();
    // The window class the desktop entry names; message boxes keep the executable's name.
    QCoreApplication::setApplicationName(QStringLiteral("Ravelin"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(res::VersionText()));
    QApplication::setWindowIcon(res::LoadIcon(IDR_MAINFRAME));

    journal::Journal journal(journal::ChoosePlace(line.noJournal, line.journalFile), "console");
    const StopSignals stop;
    CModbusTestApp app(&journal, early.echo, std::get<Rs485Mode>(rs485));
    app.setStartFields(fields);
    if (early.waitMs) // --wait, else the profile's
        app.setReplyWait(std::chrono::milliseconds(*early.waitMs));
    if (app.InitInstance())
        return stop.exitCode(QApplication::exec());
    return stop.exitCode(0);
}
