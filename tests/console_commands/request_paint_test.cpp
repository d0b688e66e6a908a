// The UI thread sleeps through the wait, so the Request text must be painted before it.
#include "tests/console_commands/console_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QWindow>

namespace {

// Notes when the Request field was last painted showing `wanted`.
class PaintWatch : public QObject {
public:
    PaintWatch(QPlainTextEdit* edit, std::string wanted) : edit_(edit), wanted_(std::move(wanted)) {
        edit_->viewport()->installEventFilter(this);
    }
    bool painted() const { return painted_; }
    std::chrono::steady_clock::time_point firstPaint() const { return firstPaint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_->viewport() && event->type() == QEvent::Paint && !painted_ &&
            edit_->toPlainText().toStdString() == wanted_) {
            painted_ = true;
            firstPaint_ = std::chrono::steady_clock::now();
        }
        return false;
    }

private:
    QPlainTextEdit* edit_;
    std::string wanted_;
    bool painted_ = false;
    std::chrono::steady_clock::time_point firstPaint_;
};

} // namespace

using RequestPaintTest = ConsoleTest;

// Painted only after the sleep, the text would show less than one wait before the handler
// returns; painted before it, at least one whole wait passes after the paint.
TEST_F(RequestPaintTest, RequestTextIsOnScreenBeforeTheWaitBegins) {
    constexpr std::chrono::milliseconds kWait{400};
    dlg_.setReplyWaitForTesting(kWait);
    // A window that is not exposed yet takes no paint at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(dlg_.window().windowHandle() && dlg_.window().windowHandle()->isExposed()) &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(dlg_.window().windowHandle()->isExposed());
    openPort();
    auto* request = qobject_cast<QPlainTextEdit*>(dlg_.window().item(IDC_REQUEST));
    ASSERT_NE(request, nullptr);
    const Bytes expected = Frame("01 03 00 00 00 01 84 0A");
    PaintWatch watch(request, SpacedHex(expected));

    EXPECT_EQ(exchange(IDC_READ_REGISTER, expected.size(), {}), expected);
    const auto returned = std::chrono::steady_clock::now();

    ASSERT_TRUE(watch.painted());
    EXPECT_GE(returned - watch.firstPaint(), kWait);
}
