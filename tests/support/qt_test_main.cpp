// GoogleTest under a QApplication, for the tests on real widgets: offscreen unless the
// caller chose a platform, so they need no display; never the user's journal.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test writes the user's own journal; the journal's tests choose a folder of their own.
    qputenv("RAVELIN_JOURNAL", "off");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
