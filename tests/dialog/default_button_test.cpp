// A box with a default OK button, an icon and labels without mnemonics, like an About box.
#include "dialog/qt/window.h"
#include "tests/dialog/test_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using dlg::ControlTemplate;
using dlg::Kind;
namespace S = dlg::Style;

// Builds a small dialog from a template written out here and checks which keys and buttons end it
// and how its static controls look. The control table feeds the dialog template, and each test
// makes plain dlg::Dialog objects from it, so what OK and Escape do here is that class's own
// behaviour. Tests that press keys call Create and wait for an active window first; those about
// labels, icon and check box use the widgets straight after construction.
constexpr int IDC_PLAIN_CHECK = 201;
constexpr int IDC_OTHER = 202;

// The icon and both labels share IDC_STATIC, so the tests find them by text or picture and not by
// id. For the icon, the text is the name under which its picture is registered.
constexpr ControlTemplate kControls[] = {
    {dlg::IDC_STATIC, Kind::Icon, "test-icon", 11, 17, 20, 20, S::None},
    {dlg::IDC_STATIC, Kind::Label, "R&D 1.0 版", 40, 10, 119, 8, S::NoPrefix},
    {dlg::IDC_STATIC, Kind::Label, "Fish && &Chips", 40, 25, 119, 8, S::None},
    {IDC_PLAIN_CHECK, Kind::CheckBox, "Plain", 40, 40, 60, 10, S::TabStop},
    {IDC_OTHER, Kind::PushButton, "Other", 120, 40, 50, 14, S::TabStop},
    {dlg::IDOK, Kind::PushButton, "确定", 178, 7, 50, 14, S::TabStop | S::Group | S::DefPushButton},
};

constexpr dlg::DialogTemplate kTemplate{
    100, "关于 Test", 235, 55, "宋体", 9, S::ModalFrame | S::Caption | S::SysMenu, kControls,
};

// Compares the text as the label holds it, after any mnemonic handling. Returns the first match,
// or nullptr if there is none.
QLabel* LabelWithText(const QWidget& dialog, const QString& text) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

TEST(DefaultButton, EnterAnywhereButOnAnotherButtonPressesIt) {
    struct Case {
        int focus;
        bool ends;
    };
    // Enter on the check box or on OK ends the box and leaves the count at 0. On the other push
    // button it runs that button's handler once, and the box stays open.
    for (const Case c :
         {Case{IDC_PLAIN_CHECK, true}, Case{dlg::IDOK, true}, Case{IDC_OTHER, false}}) {
        SCOPED_TRACE(c.focus);
        dlg::Dialog box(kTemplate);
        int others = 0;
        box.onClicked(IDC_OTHER, [&] { ++others; });
        box.Create();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box.window()));
        box.focusItem(c.focus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(box.window().isVisible(), !c.ends);
        EXPECT_EQ(others, c.ends ? 0 : 1);
        if (c.ends) {
            EXPECT_EQ(box.window().result(), QDialog::Accepted);
        }
    }
}

TEST(DefaultButton, OkAndEscapeEndTheBox) {
    dlg::Dialog box(kTemplate);
    box.Create();
    // A click from code needs no focus, so this part does not wait for an active window, while the
    // Escape part below does.
    qobject_cast<QPushButton*>(box.window().item(dlg::IDOK))->click();
    EXPECT_FALSE(box.window().isVisible());
    EXPECT_EQ(box.window().result(), QDialog::Accepted);

    dlg::Dialog again(kTemplate);
    again.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again.window()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(again.window().isVisible());
    EXPECT_EQ(again.window().result(), QDialog::Rejected);
}

TEST(StaticControls, MnemonicsAndIcon) {
    QPixmap red(32, 32);
    red.fill(Qt::red);
    // The name must equal the text of the Icon row in the control table.
    dlg::Window::setIconResource("test-icon", QIcon(red));
    dlg::Dialog box(kTemplate);
    EXPECT_NE(LabelWithText(box.window(), QStringLiteral("R&D 1.0 版")),
              nullptr); // no prefix: as written
    // Without NoPrefix "&&" stands for one ampersand and a single "&" marks a mnemonic, so "Fish
    // && &Chips" reads "Fish & Chips".
    EXPECT_NE(LabelWithText(box.window(), QStringLiteral("Fish & Chips")),
              nullptr); // markers hidden
    bool iconShown = false;
    // Text labels have a null pixmap and are skipped. Pixel (16, 16) is the middle of the 32 by 32
    // picture, away from any edge effects.
    for (QLabel* label : box.window().findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            iconShown = label->pixmap().toImage().pixelColor(16, 16) == QColor(Qt::red);
    EXPECT_TRUE(iconShown);
    EXPECT_EQ(box.window().windowTitle(), QStringLiteral("关于 Test"));
    EXPECT_FALSE(box.window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

TEST(StaticControls, PlainCheckBoxWaitsForItsHandler) {
    dlg::Dialog box(kTemplate);
    auto* check = qobject_cast<QCheckBox*>(box.window().item(IDC_PLAIN_CHECK));
    int clicks = 0;
    box.onClicked(IDC_PLAIN_CHECK, [&] { ++clicks; });
    // A plain QCheckBox would toggle on click. This one only runs the handler and stays unchecked
    // until setChecked is called.
    check->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(check->isChecked());
    box.setChecked(IDC_PLAIN_CHECK, true);
    EXPECT_TRUE(box.isChecked(IDC_PLAIN_CHECK));
}

} // namespace
} // namespace dlgtest
