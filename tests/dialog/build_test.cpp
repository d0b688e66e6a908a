// Widgets built from the template: kinds, places, tab order, names and buddies.
#include "tests/dialog/test_dialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

// Controls with IDC_STATIC are left out because that id is shared and cannot name a single
// control. The order is kept, since the tab order test compares against it.
std::vector<int> IdsInTemplateOrder() {
    std::vector<int> ids;
    for (const auto& control : TestTemplate().controls)
        if (control.id != dlg::IDC_STATIC)
            ids.push_back(control.id);
    return ids;
}

TEST(DialogBuild, ControlsOfEachKind) {
    TestDialog dialog;
    EXPECT_NE(qobject_cast<QLineEdit*>(dialog.window().item(IDC_NAME)), nullptr);
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_DATA)), nullptr);
    auto* help = qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_HELP));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isReadOnly());
    auto* port = qobject_cast<QComboBox*>(dialog.window().item(IDC_PORT));
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->isEditable());
    auto* words = qobject_cast<QCheckBox*>(dialog.window().item(IDC_WORDS));
    ASSERT_NE(words, nullptr);
    auto* apply = qobject_cast<QPushButton*>(dialog.window().item(IDC_APPLY));
    ASSERT_NE(apply, nullptr);
    // Qt makes a push button inside a dialog an autoDefault one unless told otherwise, and Enter
    // could then press it. Both flags have to be off for a plain button.
    EXPECT_FALSE(apply->autoDefault());
    EXPECT_FALSE(apply->isDefault());
    QWidget* host = dialog.window().item(IDC_HOST);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isHidden());
    EXPECT_EQ(host->focusPolicy(), Qt::NoFocus);
    // An unknown id gives nullptr, which is what makes the null checks on item() in these tests
    // meaningful.
    EXPECT_EQ(dialog.window().item(9999), nullptr);
}

TEST(DialogBuild, EveryControlIsAChildOfTheDialog) {
    TestDialog dialog;
    for (int id : IdsInTemplateOrder()) {
        SCOPED_TRACE(id);
        ASSERT_NE(dialog.window().item(id), nullptr);
        // A widget's geometry is relative to its parent, so with the dialog as parent the
        // template's coordinates can be used as they are, even for controls drawn inside a group
        // box.
        EXPECT_EQ(dialog.window().item(id)->parentWidget(), &dialog.window());
        // The name carries the id; the tab order test reads the id back out of it.
        EXPECT_EQ(dialog.window().item(id)->objectName(), QStringLiteral("ctl%1").arg(id));
    }
    // The group box is only a frame: the controls it surrounds are its siblings. Children that Qt
    // itself may give it are allowed, as long as none bears a control's name.
    const auto boxes = dialog.window().findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 1);
    for (QObject* child : boxes.front()->children())
        EXPECT_FALSE(child->objectName().startsWith(QStringLiteral("ctl")));
}

TEST(DialogBuild, PlacesFromDialogUnitsOfTheDialogFont) {
    TestDialog dialog;
    const QFontMetrics metrics(dialog.window().font());
    // Worked out from the font actually loaded, not from fixed pixels, so the test holds wherever
    // the font's metrics differ. The width is measured over all 52 letters because the horizontal
    // unit is an average.
    const auto expected =
        dlg::BaseUnitsFromFont(metrics.horizontalAdvance(QStringLiteral(
                                   "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")),
                               metrics.height());
    EXPECT_EQ(dialog.window().baseUnits().x, expected.x);
    EXPECT_EQ(dialog.window().baseUnits().y, expected.y);
    EXPECT_EQ(dialog.window().font().pointSize(), 9);

    const auto client = dlg::DialogRectToPixels(0, 0, 240, 175, dialog.window().baseUnits());
    EXPECT_EQ(dialog.window().size(), QSize(client.width, client.height));
    EXPECT_EQ(dialog.window().minimumSize(), dialog.window().maximumSize()); // fixed size

    // The name field's place in dialog units, which count quarters of the horizontal base unit and
    // eighths of the vertical one. With base units of 8 by 16, for example, (60, 14, 60, 13)
    // becomes x 120, y 28, width 120 and height 26.
    const auto edit = dlg::DialogRectToPixels(60, 14, 60, 13, dialog.window().baseUnits());
    EXPECT_EQ(dialog.window().item(IDC_NAME)->geometry(),
              QRect(edit.x, edit.y, edit.width, edit.height));

    // A combo box's height is its opened list; closed it is one line high.
    auto* port = qobject_cast<QComboBox*>(dialog.window().item(IDC_PORT));
    // Position and width must match the template exactly; its height of 60 units is only an upper
    // bound for the closed box.
    const auto list = dlg::DialogRectToPixels(60, 130, 50, 60, dialog.window().baseUnits());
    EXPECT_EQ(port->geometry().topLeft(), QPoint(list.x, list.y));
    EXPECT_EQ(port->width(), list.width);
    EXPECT_LT(port->height(), list.height);
    EXPECT_GE(port->maxVisibleItems(), 1);
}

TEST(DialogBuild, ChineseTextHasGlyphs) {
    TestDialog dialog;
    const QFontMetrics metrics(dialog.window().font());
    // Tested by code point; a failure prints the number of the character the font lacks.
    for (char32_t c : {U'新', U'宋', U'端', U'口'})
        EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
}

TEST(DialogBuild, TabOrderIsTemplateOrder) {
    TestDialog dialog;
    const std::vector<int> expected = IdsInTemplateOrder();
    std::vector<int> chain;
    QWidget* first = dialog.window().item(expected.front());
    QWidget* widget = first;
    // The focus chain is a ring, so the walk ends when it is back at the first control. The test
    // comes at the end of the loop because widget equals first at the start. The limit of 100 ends
    // a walk that circles without meeting the first control again.
    do {
        // The chain also holds widgets that are not template controls with an id, such as labels,
        // and these are skipped. Cutting off three characters leaves the id: "ctl12" gives 12.
        if (widget->objectName().startsWith(QStringLiteral("ctl")))
            chain.push_back(widget->objectName().mid(3).toInt());
        widget = widget->nextInFocusChain();
    } while (widget != first && chain.size() < 100);
    EXPECT_EQ(chain, expected);

    // Being in the chain does not mean taking focus, and the walk above passes over labels and
    // frames, so their policy is checked separately.
    for (QLabel* label : dialog.window().findChildren<QLabel*>())
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    for (QGroupBox* box : dialog.window().findChildren<QGroupBox*>())
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
}

// Qt stores the link on the label, not on the control, so finding a control's label means
// searching them all. Returns nullptr when none points to it.
QLabel* BuddyLabelOf(const QWidget* control, const QWidget& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    return nullptr;
}

TEST(DialogBuild, AccessibleNamesAndBuddies) {
    struct Case {
        int id;
        const char* name;
        const char* label; // the label that names it, or nullptr
    };
    // The name is the label's text without the mnemonic mark and the colon: "&Name:" gives "Name".
    // The check box and the buttons have no label, and neither has the help text, yet all of them
    // must still have a name.
    const Case cases[] = {
        {IDC_NAME, "Name", "&Name:"},
        {IDC_COUNT, "Count", "Count:"},
        {IDC_QUANTITY, "Quantity", "Quantity:"},
        {IDC_DATA, "Data", "Data:"},
        {IDC_HELP, "Help", nullptr},
        {IDC_PORT, "端口", "端口:"},
        {IDC_SPEED, "Speed", "Speed:"},
        {IDC_WORDS, "Words", nullptr},
        {IDC_APPLY, "Apply", nullptr},
        {IDC_CLEAR, "Clear", nullptr},
    };
    TestDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = dialog.window().item(c.id);
        EXPECT_EQ(control->accessibleName(), QString::fromUtf8(c.name));
        // What an assistive tool reads through Qt's accessibility bridge.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        // An interface must exist before its text can be asked for. It is compared as well as
        // accessibleName because Qt puts together the name it reports itself.
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
        QLabel* label = BuddyLabelOf(control, dialog.window());
        // A row without a label demands that no label points to the control, so a label tied to
        // the wrong neighbour fails here.
        if (c.label == nullptr) {
            EXPECT_EQ(label, nullptr);
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
        }
    }
}

TEST(DialogBuild, WindowFromTheTemplate) {
    TestDialog dialog;
    EXPECT_EQ(dialog.window().windowTitle(), QStringLiteral("Dialog layer test"));
    const Qt::WindowFlags flags = dialog.window().windowFlags();
    // Minimize and maximize are asked for explicitly, although the window's size is fixed.
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dialog.window().isWindow());
}

} // namespace
} // namespace dlgtest
