#include "tests/console_commands/console_fixture.h"

#include "dialog/message_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <thread>

bool CModbusTestDlgProbe::anyPendingFlag(const CModbusTestDlg& dlg) {
    return dlg.m_bIsRead || dlg.m_bWritePlcAddr || dlg.m_bWriteBaud || dlg.m_bReadPlcAddr ||
           dlg.m_bReadBaud || dlg.m_bReadCoil || dlg.m_bReadRegister;
}

ConsoleTest::ConsoleTest() : env_("RAVELIN_COM1", pty_.slavePath()) {
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
        boxes_.push_back(request.text);
        return 1;
    });
    dlg_.setReplyWaitForTesting(kTestWait);
    dlg_.Create();
}

ConsoleTest::~ConsoleTest() {
    dlg::SetMessageBoxHook({});
}

void ConsoleTest::click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(dlg_.item(id));
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

void ConsoleTest::setText(int id, const std::string& text) {
    dlg_.setItemText(id, text);
}

void ConsoleTest::selectItem(int comboId, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.item(comboId));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
}

void ConsoleTest::typeComboText(int comboId, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.item(comboId));
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QString::fromStdString(text));
}

void ConsoleTest::openPort() {
    click(1010);
    ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.back());
    boxes_.clear();
}

Bytes ConsoleTest::exchange(int button, std::size_t requestLength, const Bytes& reply) {
    Bytes request;
    // The request is on the line before the console starts its wait; the peer answers
    // at once, well inside it.
    std::thread peer([&] {
        request = pty_.readMaster(requestLength, 5000);
        if (!reply.empty() && request.size() == requestLength)
            pty_.writeMaster(reply);
    });
    click(button);
    peer.join();
    const Bytes extra = pty_.readMaster(512, 0);
    request.insert(request.end(), extra.begin(), extra.end());
    return request;
}

void ConsoleTest::waitForResponseChange(const std::string& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (text(1014) == before && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
