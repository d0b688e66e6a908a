// Data exchange: the first failing field stops the transfer, shows its message and takes
// the focus; fields before it are read, fields after it keep their members.
#include "tests/dialog/test_dialog.h"
#include "tests/support/named_rows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using ravelin_test::PrintTo;

// Checks how UpdateData moves values between the dialog's fields and its members, in both
// directions. Each Case pairs the texts for three numeric fields with the return value, message,
// focus and members expected after one UpdateData(true), and DataExchangeTest runs once per case.
// The rows show the order of the transfer: count, quantity, station, then note. MessageRecorder
// collects the messages, so a failing row does not stop at a real box. The single tests cover
// number format, line breaks and the binding of control objects.
struct Typed {
    const char* count;
    const char* quantity;
    const char* station;
};

// The members tell two kinds of failure apart. Text that does not parse leaves the member alone:
// "256" is no byte, so count stays 1. A number outside the range is stored before the check fails:
// "113" fits a byte but exceeds 112, so count becomes 113.
struct Expected {
    bool ok;
    const char* message; // nullptr: none
    int focus;           // 0: not checked
    int count, quantity, station;
    const char* note;
};

struct Case {
    const char* name;
    Typed typed;
    Expected expected;
};

// Members before the transfer: count 1, quantity 1, station 1, note "note0";
// the note field holds "typed note" and the name field "typed name" in every row.
const Case kCases[] = {
    {"all valid", {"5", "7", "200"}, {true, nullptr, 0, 5, 7, 200, "typed note"}},
    {"blanks and signs", {" +5 ", " 12\t", "\t-0"}, {true, nullptr, 0, 5, 12, 0, "typed note"}},
    {"minus zero parses, fails range",
     {"5", "-0", "200"},
     {false, "Please enter an integer between 1 and 123.", IDC_QUANTITY, 5, 0, 1, "note0"}},
    {"empty byte",
     {"", "7", "200"},
     {false, "Please enter an integer.", IDC_COUNT, 1, 1, 1, "note0"}},
    {"junk in byte",
     {"5x", "7", "200"},
     {false, "Please enter an integer.", IDC_COUNT, 1, 1, 1, "note0"}},
    {"256 in byte",
     {"256", "7", "200"},
     {false, "Please enter an integer.", IDC_COUNT, 1, 1, 1, "note0"}},
    {"byte below range is stored",
     {"0", "7", "200"},
     {false, "Please enter an integer between 1 and 112.", IDC_COUNT, 0, 1, 1, "note0"}},
    {"byte above range is stored",
     {"113", "7", "200"},
     {false, "Please enter an integer between 1 and 112.", IDC_COUNT, 113, 1, 1, "note0"}},
    {"int below range",
     {"5", "0", "200"},
     {false, "Please enter an integer between 1 and 123.", IDC_QUANTITY, 5, 0, 1, "note0"}},
    {"int above range",
     {"5", "124", "200"},
     {false, "Please enter an integer between 1 and 123.", IDC_QUANTITY, 5, 124, 1, "note0"}},
    {"int overflow",
     {"5", "2147483648", "200"},
     {false, "Please enter an integer.", IDC_QUANTITY, 5, 1, 1, "note0"}},
    {"byte without range: 0 fits", {"5", "7", "0"}, {true, nullptr, 0, 5, 7, 0, "typed note"}},
    {"byte without range: 256 fails",
     {"5", "7", "256"},
     {false, "Please enter an integer.", IDC_STATION, 5, 7, 1, "note0"}},
    {"two bad fields: only the first",
     {"", "0", "999"},
     {false, "Please enter an integer.", IDC_COUNT, 1, 1, 1, "note0"}},
};

class DataExchangeTest : public ::testing::TestWithParam<Case> {};

TEST_P(DataExchangeTest, FollowsTheFailureRules) {
    const Case& c = GetParam();
    // Has to exist before the transfer, since without it a failing row would open a modal box and
    // wait for a click.
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check at the end depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    dialog.setItemText(IDC_NAME, "typed name");
    dialog.setItemText(IDC_COUNT, c.typed.count);
    dialog.setItemText(IDC_QUANTITY, c.typed.quantity);
    dialog.setItemText(IDC_STATION, c.typed.station);
    dialog.setItemText(IDC_NOTE, "typed note");
    // No row expects the focus to end up in the note field, so finding it on the expected field
    // proves that the transfer moved it.
    dialog.focusItem(IDC_NOTE);

    const bool ok = dialog.UpdateData(true);

    const Expected& e = c.expected;
    EXPECT_EQ(ok, e.ok);
    EXPECT_EQ(dialog.m_strName, "typed name"); // before every numeric field
    EXPECT_EQ(dialog.m_nCount, e.count);
    EXPECT_EQ(dialog.m_nQuantity, e.quantity);
    EXPECT_EQ(dialog.m_nStation, e.station);
    EXPECT_EQ(dialog.m_strNote, e.note);
    if (e.message == nullptr) {
        EXPECT_TRUE(messages.requests.empty());
    } else {
        // Comparing the whole list also proves that there was just one message. In the last row
        // "", "0" and "999" are all bad, yet only the count field is reported.
        EXPECT_EQ(messages.texts(), std::vector<std::string>{e.message});
        EXPECT_EQ(QApplication::focusWidget(), dialog.window().item(e.focus));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DataExchangeTest, ::testing::ValuesIn(kCases),
                         ravelin_test::RowName());

TEST(DataExchange, WritesNumbersBackInPlainDecimal) {
    TestDialog dialog;
    dialog.m_nCount = 7;
    // Below the range of 1 to 123 that reading enforces. Writing does no range check, so the
    // transfer succeeds and shows "-5".
    dialog.m_nQuantity = -5;
    dialog.m_nStation = 255;
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.itemText(IDC_COUNT), "7");
    EXPECT_EQ(dialog.itemText(IDC_QUANTITY), "-5");
    EXPECT_EQ(dialog.itemText(IDC_STATION), "255");

    MessageRecorder messages;
    // Reading accepts leading zeros, blanks and a plus sign. The write after it shows the bare
    // number, so "07" becomes "7" and " +12" becomes "12".
    dialog.setItemText(IDC_COUNT, "07");
    dialog.setItemText(IDC_QUANTITY, " +12");
    ASSERT_TRUE(dialog.UpdateData(true));
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.itemText(IDC_COUNT), "7");
    EXPECT_EQ(dialog.itemText(IDC_QUANTITY), "12");
}

TEST(DataExchange, LineBreaksAreCrLfInMembersAndLfInWidgets) {
    TestDialog dialog;
    // Members hold "\r\n" while the widget holds "\n", so the text is converted on the way in and
    // again on the way out.
    dialog.m_strData = "first\r\nsecond";
    dialog.UpdateData(false);
    auto* data = qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_DATA));
    EXPECT_EQ(data->toPlainText(), QStringLiteral("first\nsecond"));

    data->setPlainText(QStringLiteral("a\nb\nc"));
    EXPECT_EQ(dialog.itemText(IDC_DATA), "a\r\nb\r\nc");
    MessageRecorder messages;
    // Both fields have a range that starts at 1. A bad value in either would stop the transfer
    // with a message and make it return false.
    dialog.setItemText(IDC_COUNT, "1");
    dialog.setItemText(IDC_QUANTITY, "1");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_strData, "a\r\nb\r\nc");

    // setItemText converts line breaks by itself, without a transfer.
    dialog.setItemText(IDC_HELP, "x\r\ny");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_HELP))->toPlainText(),
              QStringLiteral("x\ny"));
}

TEST(DataExchange, ControlsAreBoundOnTheFirstTransfer) {
    TestDialog dialog;
    // Before the first transfer a control object belongs to no dialog, so code that uses one must
    // run UpdateData or Create first.
    EXPECT_EQ(dialog.m_cbPort.dialog(), nullptr);
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.m_cbPort.dialog(), &dialog);
    EXPECT_EQ(dialog.m_cbPort.id(), IDC_PORT);
    EXPECT_EQ(dialog.m_cbSpeed.id(), IDC_SPEED);
    // An ASSERT, because the lines below act on the Apply button and mean nothing if the object is
    // bound to another control.
    ASSERT_EQ(dialog.m_btnApply.id(), IDC_APPLY);
    // The control object and the dialog's item calls reach the same widget, so a change through
    // one shows in the other.
    dialog.m_btnApply.EnableWindow(false);
    EXPECT_FALSE(dialog.isItemEnabled(IDC_APPLY));
    EXPECT_FALSE(dialog.m_btnApply.IsWindowEnabled());
}

} // namespace
} // namespace dlgtest
