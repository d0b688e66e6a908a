// "Clear display", Enter and Esc, and the About box from the system menu.
#include "app/about_dlg.h"
#include "dialog/qt/window.h"
#include "res/resource.h"
#include "tests/console_form/console_fixture.h"
#include "tests/support/named_rows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace {

using ravelin_test::PrintTo;

// The button is pressed through its own widget, so the click takes the same path as a user's. Each
// display is filled first, since an empty one would prove nothing.
TEST_F(ConsoleForm, ClearDisplayEmptiesTheFourDisplaysOnly) {
    const int displays[] = {IDC_REQUEST, IDC_RESPONSE, IDC_INFO, IDC_READ_DATA};
    for (int id : displays)
        setText(id, "01 03 00 00\r\nsecond line");
    setText(IDC_WRITE_DATA, "1,2,3");
    setText(IDC_COIL_ADDR, "10");
    setText(IDC_READ_COUNT, "4");
    // Set after the displays are filled, so that it differs from the text in the request field.
    // The check at the end then shows that clearing empties the field on screen and leaves this
    // member alone.
    probe().request() = "kept until the next transfer";

    qobject_cast<QAbstractButton*>(widget(IDC_CLEAR_DISPLAY))->click();

    for (int id : displays)
        EXPECT_EQ(text(id), "") << id;
    // The first three hold what was typed above; the other four were never touched and must still
    // show their start values.
    const struct {
        int id;
        const char* kept;
    } untouched[] = {
        {IDC_WRITE_DATA, "1,2,3"}, {IDC_COIL_ADDR, "10"}, {IDC_READ_COUNT, "4"},
        {IDC_WRITE_ADDR, "0"},     {IDC_READ_ADDR, "0"},  {IDC_PLC_ADDR, "1"},
        {IDC_REG_COUNT, "1"},
    };
    for (const auto& u : untouched)
        EXPECT_EQ(text(u.id), u.kept) << u.id;
    EXPECT_EQ(probe().request(), "kept until the next transfer");
    EXPECT_TRUE(boxes_.empty());
}

// One key press in one focused control. An empty readCount is the bad number that makes the field
// check fail.
struct KeyCase {
    const char* name;
    int focus;
    Qt::Key key;
    std::string readCount;
    bool staysOpen;
    int result; // QDialog result once closed
    std::size_t messages;
};

// Enter in an edit checks the fields before it ends the dialog: with "" as the read number it
// gives one message and the window stays, with "1" it closes as accepted. Esc closes as rejected
// with the same bad number and no message, so it must not go through that check.
const KeyCase kKeyCases[] = {
    {"EnterOnAFocusedButtonPressesIt", IDC_CLEAR_DISPLAY, Qt::Key_Return, "1", true, 0, 0},
    {"EnterInAnEditWithABadReadNumber", IDC_WRITE_ADDR, Qt::Key_Return, "", true, 0, 1},
    {"EnterInAnEditWithValidFieldsEnds", IDC_WRITE_ADDR, Qt::Key_Return, "1", false,
     QDialog::Accepted, 0},
    {"EnterInAMultiLineEditIsTheDialogs", IDC_WRITE_DATA, Qt::Key_Return, "1", false,
     QDialog::Accepted, 0},
    {"EscEndsEvenWithABadReadNumber", IDC_WRITE_ADDR, Qt::Key_Escape, "", false, QDialog::Rejected,
     0},
};

class EnterAndEscape : public ConsoleForm, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EnterAndEscape, FollowTheDialogManager) {
    const KeyCase& c = GetParam();
    setText(IDC_READ_COUNT, c.readCount);
    // Gives the clear button something to remove. That this text is gone at the end is the proof
    // that Enter pressed the focused button.
    setText(IDC_INFO, "shown");
    // Messages raised while the fields were being filled are dropped, so the count covers the key
    // press alone.
    boxes_.clear();
    widget(c.focus)->setFocus();
    QTest::keyClick(widget(c.focus), c.key);
    QApplication::processEvents();

    EXPECT_EQ(dlg_.window().isVisible(), c.staysOpen);
    // The result means something only once the dialog has ended, so rows that stay open carry a 0
    // that is not compared.
    if (!c.staysOpen) {
        EXPECT_EQ(dlg_.window().result(), c.result);
    }
    EXPECT_EQ(boxes_.size(), c.messages);
    if (c.focus == IDC_CLEAR_DISPLAY) {
        EXPECT_EQ(text(IDC_INFO), "");
    }
}

INSTANTIATE_TEST_SUITE_P(ConsoleForm, EnterAndEscape, ::testing::ValuesIn(kKeyCases),
                         ravelin_test::RowName());

// Runs `inspect` on the modal window that `open` brings up, then closes that window.
void WithModalWindow(const std::function<void()>& open,
                     const std::function<void(QWidget*)>& inspect) {
    // The queued function holds references to this local and to both arguments. `open` must
    // therefore run an event loop and return only after that function has fired.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        seen = modal != nullptr;
        if (modal == nullptr)
            return;
        // Inspection comes before the Escape, because the window may be gone afterwards. An ASSERT
        // that fails in `inspect` leaves only that function, so the key is still sent and the
        // modal loop still ends.
        inspect(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    open();
    EXPECT_TRUE(seen);
}

TEST_F(ConsoleForm, AboutEntryOfTheSystemMenuShowsTheAboutBox) {
    // The About entry is the last one of the menu; an entry added behind it would be triggered
    // here instead.
    QAction* about = dlg_.window().systemMenu()->actions().back();
    WithModalWindow([&] { about->trigger(); },
                    [&](QWidget* modal) {
                        EXPECT_NE(dynamic_cast<CAboutDlg*>(dlg::Window::dialogOf(modal)), nullptr);
                        EXPECT_EQ(modal->windowTitle().toStdString(), "关于 Ravelin");
                        EXPECT_EQ(modal->parentWidget(), &dlg_.window());
                        std::vector<std::string> labels;
                        bool iconShown = false;
                        // The icon is a label too. Labels with a picture only set the flag, which
                        // leaves the texts in `labels` in the order of the children.
                        for (const QLabel* label : modal->findChildren<QLabel*>()) {
                            if (!label->pixmap().isNull())
                                iconShown = true;
                            else
                                labels.push_back(label->text().toStdString());
                        }
                        EXPECT_TRUE(iconShown);
                        // Stops before the two indexed reads below if a text is missing.
                        ASSERT_EQ(labels.size(), 2u);
                        EXPECT_EQ(labels[0], "Ravelin 1.0 版");
                        EXPECT_EQ(labels[1], "Copyright (C) 2026 Ravelin");
                        auto* ok = modal->findChild<QPushButton*>();
                        ASSERT_NE(ok, nullptr);
                        EXPECT_EQ(ok->text().toStdString(), "确定");
                        EXPECT_TRUE(ok->isDefault());
                    });
    // The Escape went to the About box, so the console behind it has to be still open.
    EXPECT_TRUE(dlg_.window().isVisible());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConsoleForm, AboutBoxTakesBackItsIconWhenItCloses) {
    // Icons are looked up by the decimal text of their id.
    const std::string icon = std::to_string(IDR_MAINFRAME);
    // The icon is asked for while the box is open and again after it has closed; the first check
    // shows that it was there to be taken back.
    WithModalWindow([&] { dlg_.window().systemMenu()->actions().back()->trigger(); },
                    [&](QWidget*) { EXPECT_FALSE(dlg::Window::iconResource(icon).isNull()); });
    EXPECT_TRUE(dlg::Window::iconResource(icon).isNull()); // nothing left to outlive the app
}

// The low four bits do not count: 0x0013 without them is 0x0010, the same command as the first
// row. Each pass closes its box before the next one opens another.
TEST_F(ConsoleForm, OnlyTheAboutCommandOpensTheAboutBox) {
    const struct {
        const char* name;
        int command;
    } cases[] = {{"IDM_ABOUTBOX", 0x0010}, {"low four bits are the platform's", 0x0013}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WithModalWindow([&] { probe().sysCommand(c.command); },
                        [](QWidget* modal) {
                            EXPECT_NE(dynamic_cast<CAboutDlg*>(dlg::Window::dialogOf(modal)),
                                      nullptr);
                        });
    }
}

} // namespace
