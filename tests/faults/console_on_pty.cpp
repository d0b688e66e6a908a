#include "tests/faults/console_on_pty.h"

#include "dialog/message_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

void RunEventsUntil(const std::function<bool()>& done, int capMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(capMs, &loop, &QEventLoop::quit);
    poll.start(5);
    if (!done())
        loop.exec();
    QCoreApplication::processEvents();
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

ConsoleOnPty::ConsoleOnPty(std::chrono::milliseconds wait) : wait_(wait) {
    plugNewDevice();
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
        boxes_.push_back(request.text);
        return 1;
    });
    dlg_.setReplyWaitForTesting(wait);
    dlg_.Create();
}

ConsoleOnPty::~ConsoleOnPty() {
    dlg::SetMessageBoxHook({});
    peer_.reset();
}

void ConsoleOnPty::plugNewDevice() {
    peer_.reset();
    env_.reset();
    pty_ = std::make_unique<ravelin_test::PtyPair>();
    env_.emplace("RAVELIN_COM1", pty_->slavePath());
}

LinePeer& ConsoleOnPty::startPeer(PeerResponder responder) {
    peer_.reset();
    peer_ = std::make_unique<LinePeer>(*pty_, std::move(responder));
    return *peer_;
}

void ConsoleOnPty::click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(dlg_.item(id));
    ASSERT_NE(button, nullptr) << "no button " << id;
    ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
    button->click();
}

void ConsoleOnPty::typeComboText(int comboId, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.item(comboId));
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QString::fromStdString(text));
}

void ConsoleOnPty::selectItem(int comboId, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.item(comboId));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
}

void ConsoleOnPty::openPort() {
    click(1010);
    ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.back());
    ASSERT_TRUE(boxes_.empty()) << boxes_.front();
}

bool ConsoleOnPty::lengthenWaitAfterMiss() {
    RunEventsFor(200);
    if (wait_ >= CModbusTestDlg::kReplyWait)
        return false;
    wait_ = std::min(wait_ * 2, CModbusTestDlg::kReplyWait);
    dlg_.setReplyWaitForTesting(wait_);
    ++retries_;
    return true;
}

Bytes ConsoleOnPty::exchange(int button, const PeerAnswer& answer) {
    if (answer.hangUp && answer.steps.empty()) {
        // The hang-up has to land within the wait: give the peer thread room on a loaded
        // machine, as there is no reply whose absence would show a miss.
        dlg_.setReplyWaitForTesting(std::max(wait_, std::chrono::milliseconds(300)));
        const Bytes request = exchangeOnce(button, answer);
        dlg_.setReplyWaitForTesting(wait_);
        return request;
    }
    const bool answersAtOnce = !answer.steps.empty() && answer.steps.front().delayMs == 0 &&
                               !answer.steps.front().bytes.empty();
    Bytes request = exchangeOnce(button, answer);
    while (answersAtOnce && text(1014).empty() && lengthenWaitAfterMiss())
        request = exchangeOnce(button, answer);
    return request;
}

Bytes ConsoleOnPty::exchangeOnce(int button, const PeerAnswer& answer) {
    // By value: the peer may still be writing delayed steps after this returns.
    LinePeer& peer = startPeer([answer, answered = false](const Bytes&) mutable {
        if (answered)
            return PeerAnswer{};
        answered = true;
        return answer;
    });
    click(button);
    peer.waitForRequests(1, 2000);
    const std::vector<Bytes> requests = peer.requests();
    for (const std::string& problem : peer.problems())
        ADD_FAILURE() << "request frame: " << problem;
    EXPECT_EQ(requests.size(), 1U) << "one request per command";
    return requests.empty() ? Bytes{} : requests.front();
}

void ConsoleOnPty::waitForResponseLength(std::size_t chars) {
    RunEventsUntil([&] { return text(1014).size() >= chars; });
}

std::vector<std::string> ConsoleOnPty::takeBoxes() {
    std::vector<std::string> out;
    out.swap(boxes_);
    return out;
}
