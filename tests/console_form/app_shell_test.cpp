// The application object's start and the resources of the shell.
#include "app/modbus_test_app.h"
#include "console/modbus_test_dlg.h"
#include "dialog/qt/window.h"
#include "res/icons.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/version.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// InitInstance blocks in the console's modal loop, so the checks are queued first and run from
// inside that loop. The Escape sent at the end is what ends the loop and lets InitInstance return.
TEST(AppShell, InitInstanceRunsTheConsoleModallyThenEndsTheProgram) {
    // QPointer becomes null when its widget is destroyed, so it can still be asked after
    // InitInstance has returned, when a plain pointer would dangle.
    QPointer<QWidget> shown;
    bool isConsole = false;
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        // With no modal widget there is nothing to inspect; isConsole then stays false and fails
        // the test further down.
        if (shown == nullptr)
            return;
        isConsole = dynamic_cast<CModbusTestDlg*>(dlg::Window::dialogOf(shown.data())) != nullptr;
        EXPECT_EQ(shown->parentWidget(), nullptr);
        EXPECT_EQ(shown->windowTitle().toStdString(), "ModbusRTU Protocol Test");
        QTest::keyClick(shown, Qt::Key_Escape);
    });

    CModbusTestApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(isConsole);
    EXPECT_TRUE(shown.isNull()); // the console lived on InitInstance's stack
}

TEST(AppShell, ResourcesHoldTheShellsTexts) {
    const struct {
        const char* what;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"system-menu entry", std::string(res::LoadString(IDS_ABOUTBOX)), "关于 Ravelin(&A)..."},
        {"no application title", std::string(res::LoadString(57344)), ""},
        {"version", res::VersionText(), "1.0.0.1"},
        {"description", std::string(res::VersionValue("FileDescription")),
         "Ravelin Microsoft 基础类应用程序"},
        {"file version", std::string(res::VersionValue("FileVersion")), "1, 0, 0, 1"},
        {"original file", std::string(res::VersionValue("OriginalFilename")), "Ravelin.EXE"},
        {"product", std::string(res::VersionValue("ProductName")), "Ravelin 应用程序"},
        {"string table", std::string(res::Version().stringTableName), "080404B0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
    // The keys are compared as one list, so a missing, added or reordered entry fails as well as a
    // misspelt one.
    std::vector<std::string> keys;
    for (const auto& entry : res::Version().strings)
        keys.emplace_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"CompanyName", "FileDescription", "FileVersion",
                                              "InternalName", "LegalTrademarks", "OriginalFilename",
                                              "ProductName", "ProductVersion"}));
    // 1200 is 04B0 in hexadecimal, the last four digits of the string table name checked above;
    // the two have to change together.
    EXPECT_EQ(res::Version().translationCodePage, 1200);
}

TEST(AppShell, IconHasItsTwoImages) {
    const QIcon icon = res::LoadIcon(IDR_MAINFRAME);
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    // An id that has no icon gives a null QIcon, shown here with the number right after the main
    // icon's.
    EXPECT_TRUE(res::LoadIcon(IDR_MAINFRAME + 1).isNull());
}

} // namespace
