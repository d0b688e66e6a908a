// A small form of our own for the dialog layer's tests, and a message-box recorder.
#pragma once

#include "dialog/controls.h"
#include "dialog/data_exchange.h"
#include "dialog/dialog.h"
#include "dialog/message_box.h"
#include "dialog/qt/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dlgtest {

enum : int {
    IDC_NAME = 101,     // string
    IDC_COUNT = 102,    // byte, 1..112
    IDC_QUANTITY = 103, // int, 1..123
    IDC_STATION = 104,  // byte, the whole type
    IDC_NOTE = 105,     // string after the numbers
    IDC_DATA = 106,     // multi-line, vertical scroll bar
    IDC_HELP = 107,     // multi-line, read-only, no label
    IDC_PORT = 108,     // sorted combo box
    IDC_SPEED = 109,    // unsorted combo box
    IDC_WORDS = 110,    // auto check box
    IDC_APPLY = 111,    // push button
    IDC_HOST = 112,     // custom placeholder
    IDC_CLEAR = 113,    // push button
};

const dlg::DialogTemplate& TestTemplate();

class MessageRecorder;

class TestDialog : public dlg::Dialog {
public:
    explicit TestDialog(dlg::Dialog* owner = nullptr);

    std::string m_strName = "n0";
    std::uint8_t m_nCount = 1;
    std::int32_t m_nQuantity = 1;
    std::uint8_t m_nStation = 1;
    std::string m_strNote = "note0";
    std::string m_strData = "d0";
    dlg::ComboBox m_cbPort;
    dlg::ComboBox m_cbSpeed;
    dlg::Button m_btnApply;

    int okCount = 0;
    std::vector<int> sysCommands;
    // What OnHandlerError saw, and how many boxes were up by then.
    std::vector<std::string> handlerErrors;
    std::size_t boxesAtError = 0;
    const MessageRecorder* recorder = nullptr;

    using dlg::Dialog::OnOK;

protected:
    void DoDataExchange(dlg::DataExchange& dx) override;
    void OnOK() override;
    void OnSysCommand(int commandId) override;
    void OnHandlerError(const std::exception& error) override;
};

// Replaces the real message box for its lifetime and records every request.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<dlg::MessageBoxRequest> requests;
    std::vector<std::string> texts() const;
};

} // namespace dlgtest
