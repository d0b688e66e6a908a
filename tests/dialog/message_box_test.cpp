// Message boxes: captioned with the application title, owned by the active dialog,
// OK only with the exclamation icon; handler errors end up in one.
#include "tests/dialog/test_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace dlgtest {
namespace {

// Checks the two ways a message reaches the user: a direct call of AfxMessageBox, and an exception
// that escapes from a handler. While a MessageRecorder exists it stands in for the box and keeps
// the caption, owner and text of each request, so it has to be made before the message is raised.
// The one test that wants the real box closes it from a timer. The Dispatch tests click buttons
// whose handlers throw, then look at the recorder and at the dialog, which must stay usable. The
// expected title ties these tests to an executable named test_dialog.
TEST(MessageBox, ApplicationTitleIsTheExecutableName) {
    EXPECT_EQ(dlg::ApplicationTitle(), "test_dialog");
}

TEST(MessageBox, HookSeesCaptionOwnerAndText) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    // The recorder answers in place of the user, so the call returns IDOK without waiting.
    EXPECT_EQ(dlg::AfxMessageBox("address error!"), dlg::IDOK);
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].caption, "test_dialog");
    EXPECT_EQ(messages.requests[0].owner, &dialog);
    EXPECT_EQ(messages.requests[0].text, "address error!");
}

TEST(MessageBox, OwnerIsTheTopDialog) {
    MessageRecorder messages;
    TestDialog console;
    console.Create();
    {
        // The inner scope destroys this dialog before the second message, so the ownership has to
        // fall back to the console dialog.
        TestDialog over(&console);
        over.Create();
        dlg::AfxMessageBox("over");
    }
    dlg::AfxMessageBox("console");
    ASSERT_EQ(messages.requests.size(), 2u);
    // The inner dialog is gone by now, so the test only checks that the owner was not the console.
    EXPECT_NE(messages.requests[0].owner, &console);
    EXPECT_EQ(messages.requests[1].owner, &console);
}

// Without a hook the real box comes up, modal over the dialog.
TEST(MessageBox, RealBoxIsAnOkOnlyWarning) {
    TestDialog dialog;
    dialog.Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window()));
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    // Queued before AfxMessageBox blocks, so it runs in the box's own event loop, when the box is
    // the active modal widget.
    QTimer::singleShot(0, &dialog.window(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // Everything is copied out before the click, because the click ends the box and the checks
        // run after the call has returned.
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(dlg::AfxMessageBox("Please enter an integer.\r\nAgain."), dlg::IDOK);
    EXPECT_EQ(title, QStringLiteral("test_dialog"));
    // The "\r\n" in the message reaches the box as "\n".
    EXPECT_EQ(text, QStringLiteral("Please enter an integer.\nAgain."));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(parent, &dialog.window());
}

// A type derived from std::runtime_error, so the tests also show that handler errors need not be
// of one exact class. Its what() text becomes the message.
class PortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TEST(Dispatch, ShowsTheErrorAndEndsTheHandler) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    bool after = false;
    dialog.onClicked(IDC_APPLY, [&] {
        throw PortError("COM7 (/dev/ttyS6): No such file or directory");
        after = true;
    });
    qobject_cast<QPushButton*>(dialog.window().item(IDC_APPLY))->click();
    EXPECT_FALSE(after);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"COM7 (/dev/ttyS6): No such file or directory"});
    EXPECT_EQ(messages.requests[0].owner, &dialog);
    EXPECT_TRUE(dialog.window().isVisible()); // the dialog carries on

    bool ran = false;
    // A handler that does not throw adds no message, so the count stays at the 1 left by the click
    // above.
    dialog.dispatch([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(messages.requests.size(), 1u);
}

TEST(Dispatch, TellsTheDialogOfTheErrorBeforeTheBox) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.recorder = &messages;
    dialog.Create();
    dialog.onClicked(IDC_APPLY, [] { throw PortError("COM7: gone"); });
    qobject_cast<QPushButton*>(dialog.window().item(IDC_APPLY))->click();
    EXPECT_EQ(dialog.handlerErrors, std::vector<std::string>{"COM7: gone"});
    // No box had been requested when the dialog was told of the error, though one has been by the
    // end, which fixes the order of the two.
    EXPECT_EQ(dialog.boxesAtError, 0u);
    EXPECT_EQ(messages.requests.size(), 1u);
}

TEST(Dispatch, ClickedControlIsTheButtonWhoseHandlerRuns) {
    MessageRecorder messages;
    TestDialog dialog;
    dialog.Create();
    std::vector<int> seen;
    dialog.onClicked(IDC_CLEAR, [&] { seen.push_back(dialog.clickedControl()); });
    dialog.onClicked(IDC_APPLY, [&] {
        // The handler notes its id before and after the nested click, which gives Apply, Clear,
        // Apply. An inner click must therefore restore the outer id and not reset it to 0.
        seen.push_back(dialog.clickedControl());
        // A click inside a handler, as from a modal loop, and the outer id after it.
        qobject_cast<QPushButton*>(dialog.window().item(IDC_CLEAR))->click();
        seen.push_back(dialog.clickedControl());
        throw PortError("ends the handler");
    });
    // 0 means that no click handler is running.
    EXPECT_EQ(dialog.clickedControl(), 0);
    qobject_cast<QPushButton*>(dialog.window().item(IDC_APPLY))->click();
    EXPECT_EQ(seen, (std::vector<int>{IDC_APPLY, IDC_CLEAR, IDC_APPLY}));
    EXPECT_EQ(dialog.clickedControl(), 0) << "reset after a handler that threw";
    dialog.dispatch([&] { seen.push_back(dialog.clickedControl()); });
    EXPECT_EQ(seen.back(), 0) << "a dispatch that is no click";
}

} // namespace
} // namespace dlgtest
