#include "dialog/data_exchange.h"

#include "dialog/controls.h"
#include "dialog/dialog.h"
#include "dialog/exchange_rules.h"
#include "dialog/message_box.h"

namespace dlg {

void DataExchange::fail(const std::string& message) {
    failed_ = true;
    AfxMessageBox(message);
    dialog_.focusItem(lastField_);
    // The field is selected whole, so the next keystroke replaces the bad value.
    dialog_.selectItemText(lastField_);
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    rules::ExchangeText(dx, id, value);
}

void DDX_Text(DataExchange& dx, int id, std::uint8_t& value) {
    rules::ExchangeByte(dx, id, value);
}

void DDX_Text(DataExchange& dx, int id, std::int32_t& value) {
    rules::ExchangeInt(dx, id, value);
}

void DDX_Control(DataExchange& dx, int id, ComboBox& control) {
    if (!dx.failed())
        control.attach(dx.dialog(), id);
}

void DDX_Control(DataExchange& dx, int id, Button& control) {
    if (!dx.failed())
        control.attach(dx.dialog(), id);
}

void DDV_MinMaxByte(DataExchange& dx, std::uint8_t value, std::uint8_t min, std::uint8_t max) {
    rules::CheckRange<int>(dx, value, min, max);
}

void DDV_MinMaxInt(DataExchange& dx, std::int32_t value, std::int32_t min, std::int32_t max) {
    rules::CheckRange<long long>(dx, value, min, max);
}

} // namespace dlg
