// GoogleTest under a QApplication, for the tests on real widgets: offscreen unless the
// caller chose a platform, so they need no display; never the user's journal.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test writes the user's own journal; the journal's tests choose a folder of their own.
    qputenv("RAVELIN_JOURNAL", "off");
    // Without XDG_RUNTIME_DIR Qt makes $TMPDIR/runtime-$USER and leaves it there: the tests,
    // and the programs they start, get one that goes when they end.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
