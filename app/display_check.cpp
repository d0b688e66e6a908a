#include "app/display_check.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* g_programPath = "ravelin";
QtMessageHandler g_previous = nullptr;

const char* EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (g_previous != nullptr)
            g_previous(type, context, text);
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
    previous_ = qInstallMessageHandler(OnMessage);
    g_previous = previous_;
}

NoDisplayGuard::~NoDisplayGuard() {
    qInstallMessageHandler(previous_);
    g_previous = nullptr;
}
