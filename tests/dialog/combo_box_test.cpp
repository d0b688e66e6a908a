// Combo boxes through the control object: sorted insertion, selection by index, edit text.
#include "tests/dialog/test_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace dlgtest {
namespace {

// Drives the test dialog's two combo boxes through their control objects and checks the result
// there and on the QComboBox behind them. Tests that send no keys bind the control objects with
// UpdateData(false). Those that type or open the list call Create and wait for an active window
// first, because focus and key handling depend on it. Items reads the rows from top to bottom, so
// the order tests compare what the list really holds as well as the indexes that AddString
// reports. Each test builds its own dialog, so no rows carry over.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

TEST(ComboBox, SortedListInsertsInOrderIgnoringCase) {
    TestDialog dialog;
    dialog.UpdateData(false);
    struct Step {
        const char* text;
        int index;
    };
    // Each index is the place in the list as it stands at that step. "COM10" goes after "com1",
    // which is its prefix, and before "COM2", because '1' sorts before '2' and digits are not read
    // as numbers. "Com1" equals "com1" without case and lands behind it, at 1.
    const Step steps[] = {{"COM2", 0}, {"com1", 0},    {"COM10", 1},
                          {"Com1", 1}, {"01 Code", 0}, {"", 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(dialog.m_cbPort.AddString(step.text), step.index);
    }
    const QStringList expected{"", "01 Code", "com1", "Com1", "COM10", "COM2"};
    EXPECT_EQ(Items(qobject_cast<QComboBox*>(dialog.window().item(IDC_PORT))), expected);
}

TEST(ComboBox, UnsortedListKeepsTheOrderOfAdding) {
    TestDialog dialog;
    dialog.UpdateData(false);
    // Sorted, these would come out as "", "1200", "9600", so a list that sorts fails here. The
    // empty text is a row like the others and is counted below.
    for (const char* text : {"9600", "1200", ""})
        dialog.m_cbSpeed.AddString(text);
    EXPECT_EQ(Items(qobject_cast<QComboBox*>(dialog.window().item(IDC_SPEED))),
              (QStringList{"9600", "1200", ""}));
    EXPECT_EQ(dialog.m_cbSpeed.GetCount(), 3);
}

TEST(ComboBox, SelectionByIndex) {
    TestDialog dialog;
    dialog.UpdateData(false);
    for (const char* text : {"1200", "2400", "9600"})
        dialog.m_cbSpeed.AddString(text);
    EXPECT_EQ(dialog.m_cbSpeed.GetCurSel(), dlg::CB_ERR); // adding selects nothing
    EXPECT_EQ(dialog.m_cbSpeed.GetWindowText(), "");

    EXPECT_EQ(dialog.m_cbSpeed.SetCurSel(2), 2);
    EXPECT_EQ(dialog.m_cbSpeed.GetCurSel(), 2);
    EXPECT_EQ(dialog.m_cbSpeed.GetWindowText(), "9600");
    EXPECT_EQ(dialog.itemText(IDC_SPEED), "9600");

    // Three rows make 0 to 2 the valid indexes, so 3 is the first one past the end.
    EXPECT_EQ(dialog.m_cbSpeed.SetCurSel(3), dlg::CB_ERR);
    EXPECT_EQ(dialog.m_cbSpeed.GetCurSel(), 2); // a bad index changes nothing

    // Unlike 3, -1 is a valid request: it drops the selection and empties the edit text.
    dialog.m_cbSpeed.SetCurSel(-1);
    EXPECT_EQ(dialog.m_cbSpeed.GetCurSel(), -1);
    EXPECT_EQ(dialog.m_cbSpeed.GetWindowText(), "");
}

TEST(ComboBox, TypedTextIsTheWindowTextAndAddsNoItem) {
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    dialog.m_cbSpeed.AddString("1200");
    dialog.m_cbSpeed.SetCurSel(0);
    auto* combo = qobject_cast<QComboBox*>(dialog.window().item(IDC_SPEED));
    // With the old text selected, the first key replaces "1200"; otherwise the digits would be
    // added to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "115200");
    EXPECT_EQ(dialog.m_cbSpeed.GetWindowText(), "115200");
    // By default an editable QComboBox adds its text to the list on Return. The count of 1 below
    // shows that this is turned off.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(dialog.m_cbSpeed.GetCount(), 1);

    dialog.setItemText(IDC_SPEED, "4800");
    EXPECT_EQ(dialog.m_cbSpeed.GetWindowText(), "4800");
}

TEST(ComboBox, TypedPrefixIsNotCompletedFromTheList) {
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    // "COM1" begins with the keys typed below, so the inline completion that QComboBox does by
    // default would turn "CO" into "COM1".
    dialog.m_cbPort.AddString("COM1");
    auto* combo = qobject_cast<QComboBox*>(dialog.window().item(IDC_PORT));
    combo->lineEdit()->clear();
    combo->setFocus();
    QTest::keyClicks(combo, "CO");
    EXPECT_EQ(dialog.m_cbPort.GetWindowText(), "CO");
}

TEST(ComboBox, ListIsMadeWhenFirstOpenedAndScrolls) {
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    auto* combo = qobject_cast<QComboBox*>(dialog.window().item(IDC_SPEED));
    // Five rows more than fit make scrolling necessary: with 10 visible items the list gets 15
    // rows, "1200" to "18000".
    for (int i = 0; i < combo->maxVisibleItems() + 5; ++i)
        dialog.m_cbSpeed.AddString(std::to_string(1200 * (i + 1)));
    // findChild only looks. Calling view() here would create the list itself, so that call has to
    // wait until after showPopup.
    EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr) << "list made before it was opened";

    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "more items than shown, no scroll bar";
    combo->hidePopup();
}

// A drop-down whose edit text is no longer its selected item has no selection.
TEST(ComboBox, TypedTextLeavesNoSelection) {
    struct Row {
        const char* name;
        const char* typed;
        int selection;
    };
    // The last row passes through other texts and still ends with selection 2: what counts is
    // whether the final text is that of the selected item, not whether it was edited.
    const Row rows[] = {
        {"OtherText", "115200", dlg::CB_ERR},
        {"AnotherItemsText", "2400", dlg::CB_ERR}, // typing selects no item, even a matching one
        {"Emptied", "", dlg::CB_ERR},
        {"TheSelectedItemsOwnText", "9600", 2},
    };
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    for (const char* text : {"1200", "2400", "9600"})
        dialog.m_cbSpeed.AddString(text);
    auto* combo = qobject_cast<QComboBox*>(dialog.window().item(IDC_SPEED));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts again from "9600" at index 2, so no row depends on the one before it.
        // For the empty text, the clear below is the whole edit.
        dialog.m_cbSpeed.SetCurSel(2);
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), row.typed);
        ASSERT_EQ(dialog.m_cbSpeed.GetWindowText(), row.typed);
        EXPECT_EQ(dialog.m_cbSpeed.GetCurSel(), row.selection);
    }
    dialog.m_cbSpeed.SetCurSel(0); // a selection made again is one
    EXPECT_EQ(dialog.m_cbSpeed.GetCurSel(), 0);
}

TEST(ComboBox, ToolTipAndEnable) {
    TestDialog dialog;
    dialog.UpdateData(false);
    dialog.m_cbPort.AddString("COM1");
    // The tip belongs to row 0, not to the whole combo box, and Qt keeps it in the item data under
    // ToolTipRole.
    dialog.m_cbPort.SetItemToolTip(0, "/dev/ttyS0");
    auto* combo = qobject_cast<QComboBox*>(dialog.window().item(IDC_PORT));
    EXPECT_EQ(combo->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyS0"));
    dialog.m_cbPort.EnableWindow(false);
    EXPECT_FALSE(combo->isEnabled());
}

} // namespace
} // namespace dlgtest
