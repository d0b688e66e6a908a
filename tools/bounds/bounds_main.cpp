// Figures for the bounds the console keeps: the real console on the offscreen platform,
// COM1 on a pseudo-terminal played by this program. Not a test: it prints what it measured.
//
//   ravelin-bounds flood [seconds] [after]   full-speed device (defaults 60 and 10)
//   ravelin-bounds paste [characters]        one long line into Write Data (1 MiB)
//   ravelin-bounds stopped-reader            a device that stops reading, then reads again
//   ravelin-bounds two-names                 one device, a second console by other names
#include "tools/bounds/console_rig.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string run = argc > 1 ? argv[1] : "";
    const auto number = [&](int index, long fallback) {
        return argc > index ? std::atol(argv[index]) : fallback;
    };
    if (run == "flood")
        return bounds::RunFlood(static_cast<int>(number(2, 60)), static_cast<int>(number(3, 10)));
    if (run == "paste")
        return bounds::RunPaste(static_cast<std::size_t>(number(2, 1 << 20)));
    if (run == "stopped-reader")
        return bounds::RunStoppedReader();
    if (run == "two-names")
        return bounds::RunTwoNames();
    std::fprintf(stderr, "usage: ravelin-bounds flood [seconds] [after] | paste [characters] | "
                         "stopped-reader | two-names\n");
    return 2;
}
