// The dialog manager's keys: Enter presses a focused push button and is the dialog's OK
// everywhere else; Esc and the close box end the dialog at once.
#include "tests/dialog/test_dialog.h"
#include "tests/support/named_rows.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using ravelin_test::PrintTo;

// Sends keys and a close request to the test dialog and checks whether it presses a button, runs
// OK, stays open or ends. Each EnterCase names the control with the focus and the text of the
// count field, and these two decide the outcome of Enter. okCount shows whether OK ran, the
// window's result shows how the dialog ended, and MessageRecorder shows whether a field was
// reported. The DoModal test has to act from a timer, because that call returns only when the
// dialog has ended.
struct EnterCase {
    const char* name;
    int focus;
    const char* count; // typed into the byte field with a range
    bool pressesApply;
    bool ends;
};

// "500" does not fit a byte and "" is no number, so in those rows OK runs but its transfer fails,
// and the dialog stays open with one message.
const EnterCase kEnterCases[] = {
    {"on_push_button_presses_it", IDC_APPLY, "5", true, false},
    {"in_single_line_edit_valid_ends", IDC_NAME, "5", false, true},
    {"in_single_line_edit_invalid_stays", IDC_NAME, "500", false, false},
    {"in_multi_line_edit_valid_ends", IDC_DATA, "5", false, true},
    {"in_multi_line_edit_invalid_stays", IDC_DATA, "", false, false},
    {"on_check_box_is_ok", IDC_WORDS, "5", false, true},
    {"in_combo_box_is_ok", IDC_SPEED, "5", false, true},
};

class EnterKey : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterKey, PressesTheButtonOrRunsOk) {
    const EnterCase& c = GetParam();
    MessageRecorder messages;
    TestDialog dialog;
    int applied = 0;
    dialog.onClicked(IDC_APPLY, [&] { ++applied; });
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    dialog.setItemText(IDC_COUNT, c.count);
    // A known single line, so that a line break let through by Enter would show in the last check.
    dialog.setItemText(IDC_DATA, "line");
    dialog.focusItem(c.focus);
    // Stops the row if the focus is elsewhere, since the key would then test the wrong control.
    ASSERT_EQ(QApplication::focusWidget(), dialog.window().item(c.focus));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    EXPECT_EQ(applied, c.pressesApply ? 1 : 0);
    // Counts attempts, not successes: the rows with a bad count field also expect 1.
    EXPECT_EQ(dialog.okCount, c.pressesApply ? 0 : 1);
    EXPECT_EQ(dialog.window().isVisible(), !c.ends);
    if (c.ends) {
        EXPECT_EQ(dialog.window().result(), QDialog::Accepted);
    }
    // Only an OK that fails reports anything. Pressing Apply and ending the dialog both leave the
    // recorder empty.
    EXPECT_EQ(messages.requests.size(), (c.pressesApply || c.ends) ? 0u : 1u);
    // Enter never reaches a multi-line edit as a line break.
    EXPECT_EQ(dialog.itemText(IDC_DATA), "line");
}

INSTANTIATE_TEST_SUITE_P(Rows, EnterKey, ::testing::ValuesIn(kEnterCases), ravelin_test::RowName());

TEST(Keyboard, EscapeEndsAtOnceEvenWithBadFields) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    // Text that a transfer would report. The empty recorder at the end shows that Escape does not
    // check the fields.
    dialog.setItemText(IDC_COUNT, "junk");
    dialog.focusItem(IDC_NAME);
    QTest::keyClick(dialog.window().item(IDC_NAME), Qt::Key_Escape);
    EXPECT_FALSE(dialog.window().isVisible());
    EXPECT_EQ(dialog.window().result(), QDialog::Rejected);
    EXPECT_EQ(dialog.okCount, 0);
    EXPECT_TRUE(messages.requests.empty());
}

TEST(Keyboard, CloseBoxEndsAtOnce) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    dialog.setItemText(IDC_COUNT, "junk");
    // Closing the window counts as cancelling, with the same Rejected result as Escape and no look
    // at the bad field.
    EXPECT_TRUE(dialog.window().close());
    EXPECT_FALSE(dialog.window().isVisible());
    EXPECT_EQ(dialog.window().result(), QDialog::Rejected);
    EXPECT_TRUE(messages.requests.empty());
}

TEST(Keyboard, CtrlEnterBreaksTheLineInAMultiLineEdit) {
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    auto* data = qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_DATA));
    data->clear();
    dialog.focusItem(IDC_DATA);
    QTest::keyClicks(data, "ab");
    // The Ctrl modifier makes the difference: with it the edit gets a line break and okCount stays
    // 0, while plain Enter would run OK.
    QTest::keyClick(data, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(data, "cd");
    EXPECT_EQ(dialog.itemText(IDC_DATA), "ab\r\ncd");
    EXPECT_EQ(dialog.okCount, 0);
}

// The modal loop: OnInitDialog fills the controls and focuses the first tab stop.
TEST(DoModal, InitialisesFocusesAndReturnsTheEndingButton) {
    struct Case {
        Qt::Key key;
        int result;
    };
    for (const Case c : {Case{Qt::Key_Return, dlg::IDOK}, Case{Qt::Key_Escape, dlg::IDCANCEL}}) {
        SCOPED_TRACE(c.result);
        TestDialog dialog;
        // Does two jobs: 9 is in range, so Enter can end the dialog, and its appearance in the
        // field shows that the members were written before the loop began.
        dialog.m_nCount = 9;
        QWidget* focusedAtStart = nullptr;
        std::string countAtStart;
        bool stillOpen = false;
        // Queued before DoModal blocks, so it runs inside the modal loop. The locals it fills by
        // reference outlive that call.
        QTimer::singleShot(0, &dialog.window(), [&] {
            if (!QTest::qWaitForWindowActive(&dialog.window())) {
                // Without this the modal loop would go on and the test would hang; -1 matches
                // neither expected result, so the test fails instead.
                dialog.window().done(-1);
                return;
            }
            focusedAtStart = QApplication::focusWidget();
            countAtStart = dialog.itemText(IDC_COUNT);
            QTest::keyClick(QApplication::focusWidget(), c.key);
            stillOpen = dialog.window().isVisible();
            if (stillOpen)
                dialog.window().done(-1); // fail instead of waiting forever
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(focusedAtStart, dialog.window().item(IDC_NAME));
        EXPECT_EQ(countAtStart, "9");
    }
}

} // namespace
} // namespace dlgtest
