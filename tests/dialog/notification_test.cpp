// Text-change notifications: every change, typed or set, except identical texts and the
// writes of a transfer, so a handler that transfers data does not call itself again.
#include "tests/dialog/test_dialog.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

// Counts how often text-change handlers run, then checks redrawing and the calls that enable, show
// and check single items. A typed character is one change, a new text set from code is one change
// whatever its length, and the writes of UpdateData(false) are none. Tests that type must create
// the dialog, wait for it to be active and focus the field before sending keys.
TEST(TextChanged, FiresOnTypingAndOnSetText) {
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    int changes = 0;
    dialog.onTextChanged(IDC_NAME, [&] { ++changes; });
    dialog.focusItem(IDC_NAME);
    QTest::keyClicks(dialog.window().item(IDC_NAME), "ab");
    EXPECT_EQ(changes, 2);
    dialog.setItemText(IDC_NAME, "abc");
    EXPECT_EQ(changes, 3);
    dialog.setItemText(IDC_NAME, "abc"); // identical: nothing changes
    EXPECT_EQ(changes, 3);
    QTest::keyClick(dialog.window().item(IDC_NAME), Qt::Key_Backspace);
    EXPECT_EQ(changes, 4);
}

TEST(TextChanged, HandlerThatTransfersBothWaysRunsOncePerKeystroke) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    // Emptied before the handler is attached, so this change is not counted and the field ends up
    // holding just the typed "xyz".
    dialog.setItemText(IDC_NAME, "");
    int changes = 0;
    dialog.onTextChanged(IDC_NAME, [&] {
        ++changes;
        // Reading comes first, so the write below puts the new text back and not the one from
        // before the keystroke.
        dialog.UpdateData(true);
        dialog.m_strNote = "rewritten"; // a write-back that changes another field
        dialog.UpdateData(false);
    });
    // The weight of 100 makes a stray call stand out: a single one would turn the expected 3 into
    // 103.
    dialog.onTextChanged(IDC_NOTE, [&] { changes += 100; });
    dialog.focusItem(IDC_NAME);
    QTest::keyClicks(dialog.window().item(IDC_NAME), "xyz");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(dialog.m_strName, "xyz");
    EXPECT_EQ(dialog.itemText(IDC_NOTE), "rewritten");
    EXPECT_TRUE(messages.requests.empty());
}

TEST(TextChanged, BadFieldIsReportedOnEveryKeystroke) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    dialog.onTextChanged(IDC_NAME, [&] { dialog.UpdateData(true); });
    // Below the range of 1 to 112. Typing goes into the name field, but each of the two keys
    // starts a full transfer, which stops at this field again.
    dialog.setItemText(IDC_COUNT, "0");
    dialog.focusItem(IDC_NAME);
    QTest::keyClicks(dialog.window().item(IDC_NAME), "ab");
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Please enter an integer between 1 and 112.",
                                        "Please enter an integer between 1 and 112."}));
}

TEST(Redraw, PaintsAVisibleDialogNow) {
    TestDialog dialog;
    dialog.Create();
    // Being exposed is enough here, as no keys are sent and the focus plays no part.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog.window()));
    dialog.setItemText(IDC_NOTE, "painted");
    dialog.redrawNow(); // must not need an event loop turn; here: must not crash or block
    EXPECT_EQ(dialog.itemText(IDC_NOTE), "painted");
}

TEST(ItemAccess, EnableShowCheck) {
    TestDialog dialog;
    dialog.enableItem(IDC_CLEAR, false);
    EXPECT_FALSE(dialog.isItemEnabled(IDC_CLEAR));
    dialog.showItem(IDC_CLEAR, false);
    // This window is never shown, so isVisible() would be false in any case; isHidden() reports
    // the explicit hiding.
    EXPECT_TRUE(dialog.window().item(IDC_CLEAR)->isHidden());
    dialog.setChecked(IDC_WORDS, true);
    EXPECT_TRUE(dialog.isChecked(IDC_WORDS));
    dialog.setChecked(IDC_WORDS, false);
    EXPECT_FALSE(dialog.isChecked(IDC_WORDS));
    // The text comes back with its mnemonic marker, as written in the template.
    EXPECT_EQ(dialog.itemText(IDC_APPLY), "&Apply");
    // An id without a control counts as not enabled.
    EXPECT_FALSE(dialog.isItemEnabled(9999));
}

} // namespace
} // namespace dlgtest
