// What the console shows the moment it opens.
#include "res/resource.h"
#include "res/templates.h"
#include "tests/console_form/console_fixture.h"
#include "tests/support/scoped_env.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <optional>
#include <vector>

namespace {

struct FieldCase {
    const char* name;
    int id;
    std::string expected;
};

// Nothing is typed before the comparison, so the texts are the ones the fields get when the dialog
// is created.
TEST_F(ConsoleForm, OpensWithTheDefaultsOfTheMembers) {
    const std::vector<FieldCase> cases = {
        {"read address", IDC_READ_ADDR, "0"},
        {"write address", IDC_WRITE_ADDR, "0"},
        {"coil address", IDC_COIL_ADDR, "0"},
        {"write data", IDC_WRITE_DATA, "1234,5678"},
        {"read number", IDC_READ_COUNT, "1"},
        {"PLC address", IDC_PLC_ADDR, "1"},
        {"register number", IDC_REG_COUNT, "1"},
        {"request display", IDC_REQUEST, ""},
        {"response display", IDC_RESPONSE, ""},
        {"read data display", IDC_READ_DATA, ""},
        {"information display", IDC_INFO, ""},
        {"help text", IDC_HELP_TEXT,
         "Write words value the start address from the beginning,separated by commas!For example: "
         "the beginning of the three writes R2 register, R2 write 123, R3 write 12, R4 write "
         "1214,that is: 123,12,1214 other values into the inferior race,and so on!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.id), c.expected);
    }
    EXPECT_EQ(dlg_.window().windowTitle().toStdString(), "ModbusRTU Protocol Test");
    EXPECT_TRUE(boxes_.empty());
}

// `selected` is an index into `items`, counted from 0. It gives both the expected current index
// and the expected text: 2 in the baud list stands for "9600".
struct ListCase {
    const char* name;
    int id;
    std::vector<std::string> items;
    int selected;
};

TEST_F(ConsoleForm, ListsHoldTheirItemsInOrderWithTheStartSelection) {
    // The order counts, and so do the empty last entries of the baud and data bits lists. The
    // texts are compared letter by letter, so the parity entries have to stay as they are spelled
    // here.
    const std::vector<ListCase> cases = {
        {"port, sorted", IDC_PORT, {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}, 0},
        {"baud", IDC_BAUD, {"1200", "2400", "9600", "19200", "38400", "56000", ""}, 2},
        {"parity", IDC_PARITY, {"NONE", "ODD", "EVENT"}, 0},
        {"stop bits", IDC_STOP_BITS, {"1", "2"}, 0},
        {"data bits", IDC_DATA_BITS, {"8", "7", "6", ""}, 0},
        {"coil type, sorted", IDC_COIL_TYPE, {"01 Code", "02 Code"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* combo = qobject_cast<QComboBox*>(widget(c.id));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->completer(), nullptr); // typed text is not completed from the items
        std::vector<std::string> items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(combo->currentIndex(), c.selected);
        EXPECT_EQ(text(c.id), c.items[static_cast<std::size_t>(c.selected)]);
    }
}

// The seven buttons that start a command are off at first, while the port buttons, the clear
// button and the inputs listed here can be used at once.
TEST_F(ConsoleForm, CommandSetStartsDisabledAndTheRestEnabled) {
    const struct {
        int id;
        bool enabled;
    } cases[] = {
        {IDC_WRITE_REGISTER, false}, {IDC_READ_REGISTER, false}, {IDC_WRITE_PLC_ADDR, false},
        {IDC_READ_PLC_ADDR, false},  {IDC_READ_BAUD, false},     {IDC_WRITE_BAUD, false},
        {IDC_READ_COIL, false},      {IDC_OPEN_PORT, true},      {IDC_CLOSE_PORT, true},
        {IDC_CLEAR_DISPLAY, true},   {IDC_WRITE_WORDS, true},    {IDC_PORT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dlg_.isItemEnabled(c.id), c.enabled);
    }
    EXPECT_FALSE(dlg_.isChecked(IDC_WRITE_WORDS));
}

TEST_F(ConsoleForm, TabOrderIsTheTemplateOrder) {
    // The expected order is read from the template, so a control added there is covered without a
    // change here. Static controls are left out because they share one id and cannot be told apart
    // by it.
    std::vector<int> expected;
    for (const auto& control : res::ModbusTestDialogTemplate().controls)
        if (control.id != dlg::IDC_STATIC)
            expected.push_back(control.id);

    std::vector<int> chain;
    // The focus chain is a ring, so the walk starts at the window and ends when it comes back to
    // it. The step is taken before the test for the end, otherwise the loop would stop at once.
    // Widgets that match no template id, such as the inner parts of a combo box, are passed over.
    QWidget* w = &dlg_.window();
    do {
        w = w->nextInFocusChain();
        for (int id : expected)
            if (widget(id) == w)
                chain.push_back(id);
    } while (w != &dlg_.window());
    // Equal lists also rule out a control that is missing from the chain.
    EXPECT_EQ(chain, expected);
}

TEST_F(ConsoleForm, FocusStartsOnThePortSelector) {
    QWidget* focused = dlg_.window().focusWidget();
    ASSERT_NE(focused, nullptr);
    // The port selector is an editable combo box, so the focus may sit on the box or on the edit
    // inside it. Both tests are needed, since a widget does not count as its own ancestor.
    EXPECT_TRUE(focused == widget(IDC_PORT) || widget(IDC_PORT)->isAncestorOf(focused));
}

TEST_F(ConsoleForm, LabelsNameTheFieldsTheyStandBefore) {
    // Captions are matched whole, and the colon matters: "Register Address:" stands before the
    // write address, "Register Address" before the read address.
    const struct {
        const char* caption;
        int id;
    } cases[] = {
        {"Serial No:", IDC_PORT},        {"Baud rate:", IDC_BAUD},
        {"Parity bit:", IDC_PARITY},     {"Stop bit:", IDC_STOP_BITS},
        {"Data bit:", IDC_DATA_BITS},    {"Register Address:", IDC_WRITE_ADDR},
        {"Write Data:", IDC_WRITE_DATA}, {"Register Address", IDC_READ_ADDR},
        {"Read Number", IDC_READ_COUNT}, {"Request", IDC_REQUEST},
        {"Response:", IDC_RESPONSE},     {"Read Data", IDC_READ_DATA},
        {"Information", IDC_INFO},       {"PLC Address:", IDC_PLC_ADDR},
        {"Coil Address", IDC_COIL_ADDR}, {"Register number:", IDC_REG_COUNT},
        {"Coil Type", IDC_COIL_TYPE},
    };
    const auto labels = dlg_.window().findChildren<QLabel*>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const QLabel* label = nullptr;
        // The search does not stop at a match, so the last label with the caption is the one
        // checked; captions have to stay unique for a clear result.
        for (const QLabel* l : labels)
            if (l->text() == QString::fromUtf8(c.caption))
                label = l;
        ASSERT_NE(label, nullptr);
        // The buddy ties a label to its field, for the keyboard and for screen readers alike.
        EXPECT_EQ(label->buddy(), widget(c.id));
    }
    // The help field is identified by an accessible name and not through a buddy label.
    EXPECT_EQ(widget(IDC_HELP_TEXT)->accessibleName().toStdString(), "Help");
    auto* help = qobject_cast<QPlainTextEdit*>(widget(IDC_HELP_TEXT));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isReadOnly());
}

TEST_F(ConsoleForm, SystemMenuEndsWithTheAboutEntryAfterASeparator) {
    const QList<QAction*> actions = dlg_.window().systemMenu()->actions();
    // Guards the two reads below, which take the last action and the one before it.
    ASSERT_GE(actions.size(), 2);
    const QAction* about = actions.back();
    EXPECT_EQ(about->text().toStdString(), "关于 Ravelin(&A)...");
    // The entry carries its command number as data, next to the text the user sees.
    EXPECT_EQ(about->data().toInt(), CModbusTestDlg::IDM_ABOUTBOX);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
}

TEST_F(ConsoleForm, WindowIconAndSerialBuffersAreSetUp) {
    const QList<QSize> sizes = dlg_.window().windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_EQ(dlg_.comm().GetInBufferSize(), 1024);
    EXPECT_EQ(dlg_.comm().GetOutBufferSize(), 1024);
}

TEST_F(ConsoleForm, WriteWordsShowsItsWholeCaptionInItsPlace) {
    QWidget* box = widget(IDC_WRITE_WORDS);
    // The rectangle is in dialog units, so its pixels depend on the window's base units.
    // Converting it here keeps the test free of fixed pixel values.
    const auto place = dlg::DialogRectToPixels(16, 98, 56, 10, dlg_.window().baseUnits());
    EXPECT_EQ(box->pos(), QPoint(place.x, place.y));
    EXPECT_EQ(box->height(), place.height);
    // Position and height have to match exactly, but the width is only a lower limit: the box may
    // grow beyond its rectangle to fit the caption.
    EXPECT_GE(box->width(), place.width);
    EXPECT_GE(box->width(), box->sizeHint().width()); // indicator, gap and every letter
    // right() is the last pixel inside the box, x + width - 1, so the two controls may touch but
    // not overlap.
    EXPECT_LT(box->geometry().right(), widget(IDC_WRITE_DATA)->x()); // clear of its neighbour
}

// The machine's ports are looked up as the list drops down, not at start, and again at
// every drop-down, so a device that came later shows.
TEST_F(ConsoleForm, PortItemsTellWhereTheirNameLeadsWhenTheListOpens) {
    // Held in an optional so that the variable's setting can be ended and replaced in the middle
    // of the test.
    std::optional<ravelin_test::ScopedEnv> com3;
    com3.emplace("RAVELIN_COM3", "/dev/ravelin-test-com3");
    // A second console is created because the fixture's own was built before the variable was set.
    // With the variable already there, an empty tip at the start shows that creating the console
    // does not look the ports up.
    CModbusTestDlg other;
    other.Create();
    auto* combo = qobject_cast<QComboBox*>(other.window().item(IDC_PORT));
    ASSERT_NE(combo, nullptr);
    // Reads the item afresh on each call, so the same index can be compared before and after a
    // drop-down.
    const auto tip = [combo](int i) {
        return combo->itemData(i, Qt::ToolTipRole).toString().toStdString();
    };
    // The list is sorted from COM1, so index 2 is COM3.
    EXPECT_EQ(tip(2), "") << "listed at start";

    combo->showPopup();
    EXPECT_EQ(tip(2), "COM3: RAVELIN_COM3=/dev/ravelin-test-com3");
    // Opening the list gives every port a tip, including those without a variable set in this
    // test.
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_FALSE(tip(i).empty()) << i;
    combo->hidePopup();

    com3.reset();
    com3.emplace("RAVELIN_COM3", "/dev/ravelin-test-com3-replugged");
    // The variable has changed but the list has not been opened again, so the tip still shows the
    // earlier path. It is a snapshot from the last drop-down.
    EXPECT_EQ(tip(2), "COM3: RAVELIN_COM3=/dev/ravelin-test-com3");
    combo->showPopup();
    EXPECT_EQ(tip(2), "COM3: RAVELIN_COM3=/dev/ravelin-test-com3-replugged");
    combo->hidePopup();
}

} // namespace
