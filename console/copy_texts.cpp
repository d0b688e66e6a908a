// The system menu's copies of the last command: as a ravelin-cli command line, ready to paste
// into the system's shell, and its request and response as the fields show them.
#include "console/modbus_test_dlg.h"
#include "dialog/dialog.h"
#include "exchange/cli_words.h"
#include "platform/shell_words.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The port as a shell elsewhere reaches it: a COM name on Windows; on POSIX the device it led
// to, since what COMn means there depends on the environment the console was started in.
std::string PortWord(const PortTarget& target) {
    if (platform::ThisSystem() == platform::System::Windows || target.devicePath.empty())
        return target.comName;
    return target.linkPath.empty() ? target.devicePath : target.linkPath;
}

// A field's lines after the label, the following ones under the first; no trailing spaces.
std::string Labelled(std::string_view label, std::string_view field) {
    std::string text(label);
    const std::string indent(label.size(), ' ');
    std::size_t at = 0;
    bool first = true;
    while (at <= field.size()) {
        const std::size_t end = std::min(field.find("\r\n", at), field.size());
        std::string_view line = field.substr(at, end - at);
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        if (!first)
            text += "\r\n" + indent;
        text += line;
        first = false;
        at = end + 2;
    }
    return text + "\r\n";
}

} // namespace

void CModbusTestDlg::addCopyMenuEntries() {
    appendSystemMenuItem(IDM_COPY_CLI, "Copy as ravelin-cli command");
    appendSystemMenuItem(IDM_COPY_FRAMES, "Copy request and response");
    // Nothing to copy before the first command.
    enableSystemMenuItem(IDM_COPY_CLI, false);
    enableSystemMenuItem(IDM_COPY_FRAMES, false);
}

// At the send, with the port, settings and options the request goes out with.
void CModbusTestDlg::rememberCommand() {
    m_bSentAny = true;
    m_cliWords.clear();
    if (const auto command = exchange::CliWords(m_request)) {
        m_cliWords = {"ravelin-cli", "-p", PortWord(m_comm.portTarget()), "-s",
                      m_comm.GetSettings()};
        if (m_replyWait != kReplyWait)
            m_cliWords.insert(m_cliWords.end(), {"-w", std::to_string(m_replyWait.count())});
        if (lineEchoes())
            m_cliWords.emplace_back("--echo");
        if (const Rs485Mode mode = m_comm.rs485().mode; mode != Rs485Mode::Off)
            m_cliWords.push_back("--rs485=" + Rs485ModeName(mode));
        m_cliWords.insert(m_cliWords.end(), command->begin(), command->end());
    }
    enableSystemMenuItem(IDM_COPY_CLI, !m_cliWords.empty());
    enableSystemMenuItem(IDM_COPY_FRAMES, true);
}

std::string CModbusTestDlg::cliCommandText() const {
    if (m_cliWords.empty())
        return "";
    return platform::ShellCommandLine(m_cliWords, platform::ThisSystem());
}

std::string CModbusTestDlg::requestAndResponseText() const {
    if (!m_bSentAny)
        return "";
    return Labelled("request:  ", m_strRequest) + Labelled("response: ", m_strResponse);
}

void CModbusTestDlg::copyToClipboard(const std::string& text) {
    if (!text.empty()) // what was there stays rather than give way to nothing
        dlg::SetClipboardText(text);
}
