// A command's request, made from its row: the form fields the row names, read as the form
// shows them, or the row's fixed values.
#include "console/modbus_test_dlg.h"
#include "hex/hex_text.h"
#include "hex/narrow_text.h"
#include "res/resource.h"

#include <string>

namespace {

// Read Data shows the registers of at most (384 - 1) / 2 decode-result bytes.
constexpr unsigned kMaxShownRegisters = (kDecodeResultSize - 1) / 2;

// Coil type selector: "01 Code" reads coils, anything else discrete inputs.
protocol::Function CoilTypeFunction(int index) {
    return index == 0 ? protocol::Function::ReadCoils : protocol::Function::ReadDiscreteInputs;
}

// Single-register write: the first four narrow characters (as the address fields count them);
// line breaks and commas among them count.
std::int32_t FirstFourValue(const std::string& text) {
    return ParseHex(NarrowPrefix(text, 4));
}

} // namespace

// Comma-separated values into m_values; line breaks dropped, the rest zero-filled. Returns the
// m_nRegCount values that are sent.
std::vector<std::int32_t> CModbusTestDlg::parseWriteValues() {
    std::size_t i = 0;
    std::string token;
    for (const char ch : m_strWriteData) {
        if (ch == ',') {
            if (i < m_values.size())
                m_values[i] = ParseHex(token);
            ++i;
            token.clear();
        } else if (ch != '\r' && ch != '\n') {
            token += ch;
        }
    }
    if (i < m_values.size())
        m_values[i] = ParseHex(token);
    const std::size_t count = static_cast<std::size_t>(m_nRegCount);
    for (std::size_t k = i + 1; k < count; ++k)
        m_values[k] = 0;
    return {m_values.begin(), m_values.begin() + static_cast<std::ptrdiff_t>(count)};
}

// None, with the reason in Information, for a request the frame cannot carry or Read Data
// cannot show.
std::optional<exchange::Request> CModbusTestDlg::makeRequest(const ConsoleCommand& row) {
    const CommandRequest& from = row.request;
    exchange::Request r;
    r.command = row.name;
    r.function = from.function == CommandRequest::kByCoilType
                     ? CoilTypeFunction(m_cbCoilType.GetCurSel())
                     : from.function;
    r.station = from.station0 ? 0 : m_nPlcAddr;
    r.address = from.address != nullptr ? ParseHex(this->*from.address) : from.fixed;
    r.count = from.readNumber ? m_nReadCount : 1;
    r.display = from.display;
    if (from.wordsBox && isChecked(IDC_WRITE_WORDS)) {
        // The one-byte quantity and length fields carry no more.
        if (m_nRegCount < 0 || m_nRegCount > kMaxWriteRegisters) {
            m_strInfo =
                "Register number out of range (0.." + std::to_string(kMaxWriteRegisters) + ")!\r\n";
            return std::nullopt;
        }
        r.function = protocol::Function::WriteMultipleRegisters;
        r.count = static_cast<unsigned>(m_nRegCount);
        r.values = parseWriteValues();
        return r;
    }
    switch (from.data) {
    case CommandRequest::Data::None:
        break;
    case CommandRequest::Data::FirstFour:
        r.values = {FirstFourValue(m_strWriteData)};
        break;
    case CommandRequest::Data::WholeText:
        r.values = {ParseHex(m_strWriteData)};
        break;
    case CommandRequest::Data::PlcAddr:
        r.values = {m_nPlcAddr};
        break;
    }
    if (exchange::ReadsRegisters(r.function) && r.count > kMaxShownRegisters) {
        m_strInfo = "Read Number too large: at most " + std::to_string(kMaxShownRegisters) +
                    " registers!\r\n";
        return std::nullopt;
    }
    return r;
}
