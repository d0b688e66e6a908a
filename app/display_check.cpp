#include "app/display_check.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* g_programPath = "ravelin";
QtMessageHandler g_previous = nullptr;

// What Qt said while the guard stood: passed on when the application object is built, dropped
// when it cannot be, so that no display means one message of ours and not Qt's lines first.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage> g_held;

const char* EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        g_held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // Qt's own text only advises reinstalling: the fault is the missing display.
    std::fprintf(stderr,
                 "%s: no display to open the window on (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\").\n"
                 "Start it from a desktop session, or under a virtual display: xvfb-run -a %s\n",
                 g_programPath, EnvText("DISPLAY"), EnvText("WAYLAND_DISPLAY"), g_programPath);
    // The application object is half built: leave without running destructors or dumping core.
    std::_Exit(1);
}

} // namespace

NoDisplayGuard::NoDisplayGuard(const char* programPath) {
    if (programPath != nullptr && *programPath != '\0')
        g_programPath = programPath;
    g_held.clear();
    previous_ = qInstallMessageHandler(OnMessage);
    g_previous = previous_;
}

void NoDisplayGuard::forget() {
    g_held.clear();
}

NoDisplayGuard::~NoDisplayGuard() {
    qInstallMessageHandler(previous_);
    for (const HeldMessage& held : g_held) {
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        if (g_previous != nullptr)
            g_previous(held.type, context, held.text);
        else
            qt_message_output(held.type, context, held.text);
    }
    g_held.clear();
    g_previous = nullptr;
}
