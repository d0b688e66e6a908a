// The length checks of the two address fields, and the write-back of the write address check.
#include "res/resource.h"
#include "tests/console_form/console_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <vector>

namespace {

struct KeyStep {
    const char* what;
    Qt::Key key;
    std::size_t messagesSoFar; // in a field that checks its length
};

// From an empty field: four characters are fine, every change beyond is reported,
// deletions included, until the text is four long again.
const KeyStep kSteps[] = {
    {"1st", Qt::Key_1, 0},
    {"2nd", Qt::Key_2, 0},
    {"3rd", Qt::Key_A, 0},
    {"4th", Qt::Key_B, 0},
    {"5th", Qt::Key_C, 1},
    {"6th", Qt::Key_D, 2},
    {"6 -> 5", Qt::Key_Backspace, 3},
    {"5 -> 4", Qt::Key_Backspace, 3},
    {"4 -> 3", Qt::Key_Backspace, 3},
    {"4th again", Qt::Key_7, 3},
    {"5th again", Qt::Key_8, 4},
};

struct FieldCase {
    const char* name;
    int id;
    std::string message; // empty: the field has no check
};

TEST_F(ConsoleForm, AddressFieldsReportEveryChangeBeyondFourCharacters) {
    const FieldCase fields[] = {
        {"write address", IDC_WRITE_ADDR, "address error!"},
        {"read address", IDC_READ_ADDR, "Please enter a legitimate address!"},
        {"coil address", IDC_COIL_ADDR, ""},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        setText(field.id, "");
        boxes_.clear();
        auto* edit = qobject_cast<QLineEdit*>(widget(field.id));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        for (const auto& step : kSteps) {
            SCOPED_TRACE(step.what);
            QTest::keyClick(edit, step.key);
            const std::size_t expected = field.message.empty() ? 0 : step.messagesSoFar;
            ASSERT_EQ(boxes_.size(), expected);
            for (const auto& m : boxes_)
                EXPECT_EQ(m, field.message);
        }
        EXPECT_EQ(text(field.id), "12a78"); // the check never changes the address
    }
}

struct WriteBackCase {
    const char* name;
    int typedInto;
    std::string readCount, plcAddr; // texts before the keystroke
    std::string readCountShown, plcAddrShown;
    std::size_t messages;
};

TEST_F(ConsoleForm, WriteAddressCheckPutsTheMembersBack) {
    const WriteBackCase cases[] = {
        {"write address rewrites a number form", IDC_WRITE_ADDR, "07", "3", "7", "3", 0},
        {"read address leaves the text as typed", IDC_READ_ADDR, "07", "3", "07", "3", 0},
        {"write address restores fields from a failure", IDC_WRITE_ADDR, "", "9", "1", "1", 1},
        {"read address shows the failure, leaves the texts", IDC_READ_ADDR, "", "9", "", "9", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe().readCount() = 1;
        probe().plcAddr() = 1;
        setText(IDC_READ_COUNT, c.readCount);
        setText(IDC_PLC_ADDR, c.plcAddr);
        boxes_.clear();
        QTest::keyClick(widget(c.typedInto), Qt::Key_5);
        EXPECT_EQ(text(IDC_READ_COUNT), c.readCountShown);
        EXPECT_EQ(text(IDC_PLC_ADDR), c.plcAddrShown);
        EXPECT_EQ(boxes_.size(), c.messages);
        setText(c.typedInto, "0");
    }
}

} // namespace
