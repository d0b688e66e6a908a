// The system menu: an appended entry comes last after a separator and reaches
// OnSysCommand; Alt+Space and a right click on the background open the menu.
#include "tests/dialog/test_dialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace dlgtest {
namespace {

constexpr int IDM_TEST = 0x0010;

class SystemMenu : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.appendSystemMenuItem(IDM_TEST, "关于 Test(&A)...");
        dialog.Create();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    }
    void TearDown() override { dialog.window().systemMenu()->hide(); }

    // A right click as the window system delivers it: to the widget under the cursor.
    void rightClickAt(QWidget* target, QPoint pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
    }

    TestDialog dialog;
};

TEST_F(SystemMenu, EntryIsLastAfterASeparator) {
    const QList<QAction*> actions = dialog.window().systemMenu()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.back()->text(), QStringLiteral("关于 Test(&A)..."));
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
}

// Restore only from maximized or minimized; Maximize and Minimize not in the state they make.
TEST_F(SystemMenu, EntriesFollowTheWindowState) {
    struct Row {
        const char* name;
        Qt::WindowState state;
        bool restore, minimize, maximize;
    };
    const Row rows[] = {
        {"Normal", Qt::WindowNoState, false, true, true},
        {"Maximized", Qt::WindowMaximized, true, true, false},
        {"Minimized", Qt::WindowMinimized, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialog.window().setWindowState(row.state);
        dialog.window().showSystemMenu(dialog.window().mapToGlobal(QPoint(0, 0)));
        std::map<int, bool> enabled;
        for (QAction* action : dialog.window().systemMenu()->actions())
            enabled[action->data().toInt()] = action->isEnabled();
        dialog.window().systemMenu()->hide();
        EXPECT_EQ(enabled[dlg::SC_RESTORE], row.restore);
        EXPECT_EQ(enabled[dlg::SC_MINIMIZE], row.minimize);
        EXPECT_EQ(enabled[dlg::SC_MAXIMIZE], row.maximize);
        EXPECT_TRUE(enabled[dlg::SC_CLOSE]);
    }
}

TEST_F(SystemMenu, ChoosingTheEntryCallsOnSysCommand) {
    dialog.window().systemMenu()->actions().back()->trigger();
    EXPECT_EQ(dialog.sysCommands, std::vector<int>{IDM_TEST});
    EXPECT_TRUE(dialog.window().isVisible());
}

TEST_F(SystemMenu, AltSpaceOpensIt) {
    dialog.focusItem(IDC_NAME);
    QTest::keyClick(dialog.window().item(IDC_NAME), Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(dialog.window().systemMenu()->isVisible());
    EXPECT_EQ(dialog.itemText(IDC_NAME), "n0"); // the key did not reach the edit
}

TEST_F(SystemMenu, RightClickOnTheBackgroundOpensIt) {
    const QPoint empty(dialog.window().width() - 2, dialog.window().height() - 2);
    ASSERT_EQ(dialog.window().childAt(empty), nullptr);
    rightClickAt(&dialog.window(), empty);
    EXPECT_TRUE(dialog.window().systemMenu()->isVisible());
}

// Labels and frames let the mouse through: the click lands on the dialog itself.
TEST_F(SystemMenu, RightClickOnALabelCountsAsBackground) {
    QLabel* label = nullptr;
    for (QLabel* candidate : dialog.window().findChildren<QLabel*>())
        if (candidate->text() == QStringLiteral("Count:"))
            label = candidate;
    ASSERT_NE(label, nullptr);
    const QPoint onLabel = label->geometry().center();
    EXPECT_EQ(dialog.window().childAt(onLabel), nullptr);
    rightClickAt(&dialog.window(), onLabel);
    EXPECT_TRUE(dialog.window().systemMenu()->isVisible());
}

TEST_F(SystemMenu, RightClickOnAControlDoesNot) {
    QWidget* button = dialog.window().item(IDC_APPLY);
    rightClickAt(button, QPoint(2, 2));
    EXPECT_FALSE(dialog.window().systemMenu()->isVisible());
}

TEST_F(SystemMenu, StandardCloseEntryEndsTheDialog) {
    for (QAction* action : dialog.window().systemMenu()->actions())
        if (action->data().toInt() == dlg::SC_CLOSE)
            action->trigger();
    EXPECT_FALSE(dialog.window().isVisible());
    EXPECT_EQ(dialog.window().result(), QDialog::Rejected);
}

} // namespace
} // namespace dlgtest
