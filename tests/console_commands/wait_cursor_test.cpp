// The fixed wait blocks the window's event loop: the busy cursor is over it from the Request on
// screen to the verdict, and it is put back after, also when the transaction ends in an error.
#include "tests/console_commands/console_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QWindow>
#include <optional>

namespace {

// The cursor the program shows while the Request field is painted, which is inside the wait
// (the sleep begins right after that paint).
class CursorAtPaint : public QObject {
public:
    explicit CursorAtPaint(QPlainTextEdit* edit) : edit_(edit) {
        edit_->viewport()->installEventFilter(this);
    }
    // None: no paint was seen; Qt::ArrowCursor stands for no override.
    std::optional<Qt::CursorShape> seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_->viewport() && event->type() == QEvent::Paint &&
            !edit_->toPlainText().isEmpty() && !seen_) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            seen_ = cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
        }
        return false;
    }

private:
    QPlainTextEdit* edit_;
    std::optional<Qt::CursorShape> seen_;
};

class WaitCursorTest : public ConsoleTest {
protected:
    void SetUp() override {
        // A window that is not exposed takes no paint.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(dlg_.window().windowHandle() && dlg_.window().windowHandle()->isExposed()) &&
               std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(dlg_.window().windowHandle()->isExposed());
        openPort();
    }
    QPlainTextEdit* requestField() {
        return qobject_cast<QPlainTextEdit*>(dlg_.window().item(IDC_REQUEST));
    }
};

} // namespace

TEST_F(WaitCursorTest, BusyDuringTheWaitOfEachCommandAndPutBackAtTheVerdict) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr) << "none before a command";
    for (const ConsoleCommand* row : ravelin_test::CommandSet()) {
        SCOPED_TRACE(row->name);
        CursorAtPaint watch(requestField());
        click(row->id);
        ASSERT_TRUE(watch.seen().has_value()) << "the Request was painted during the wait";
        EXPECT_EQ(*watch.seen(), Qt::WaitCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "put back with the verdict";
        EXPECT_FALSE(dlg::WaitCursor::shown());
        EXPECT_NE(text(IDC_INFO), "") << "a verdict was shown";
        takeBoxes();
    }
}

// The device goes before the console has seen it: the transaction throws out of the wait's
// scope, its message is shown, and the cursor is the user's again.
TEST_F(WaitCursorTest, PutBackWhenTheTransactionThrows) {
    pty().closeMaster();
    click(IDC_READ_REGISTER);
    EXPECT_EQ(takeBoxes().size(), 1u) << "the loss, said";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dlg::WaitCursor::shown());
}

// The wait the program was given (--wait) is the one the transaction waits: a reply read
// after about 100 ms, well before the two seconds of the console's own.
TEST_F(WaitCursorTest, TheGivenWaitIsTheOneWaited) {
    dlg_.setReplyWait(std::chrono::milliseconds(100));
    EXPECT_EQ(dlg_.replyWaitTime(), std::chrono::milliseconds(100));
    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    EXPECT_LT(std::chrono::steady_clock::now() - start, CModbusTestDlg::kReplyWait);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
}
