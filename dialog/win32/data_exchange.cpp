#include "dialog/win32/data_exchange.h"

#include "dialog/number_text.h"
#include "dialog/win32/controls.h"
#include "dialog/win32/dialog.h"
#include "dialog/win32/message_box.h"

namespace dlg::win32 {

void DataExchange::fail(const std::string& message) {
    failed_ = true;
    // The box is modal, so the focus moves only after it closes; otherwise closing it could take
    // the focus away again.
    AfxMessageBox(message);
    dialog_.focusItem(lastField_);
    // The field is selected whole, so the next keystroke replaces the bad value.
    if (HWND edit = dialog_.item(lastField_))
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    if (dx.failed())
        return;
    dx.prepareField(id);
    if (dx.saveAndValidate())
        value = dx.dialog().itemText(id);
    else
        dx.dialog().setItemText(id, value);
}

namespace {

template <typename T, typename Parse>
void ExchangeNumber(DataExchange& dx, int id, T& value, Parse parse) {
    if (dx.failed())
        return;
    dx.prepareField(id);
    if (!dx.saveAndValidate()) {
        dx.dialog().setItemText(id, std::to_string(value));
        return;
    }
    const auto parsed = parse(dx.dialog().itemText(id));
    if (!parsed) {
        dx.fail(kMessageNotInteger);
        return;
    }
    value = *parsed;
}

template <typename T>
void CheckRange(DataExchange& dx, T value, T min, T max) {
    if (dx.failed() || !dx.saveAndValidate())
        return;
    if (value < min || value > max)
        dx.fail(RangeMessage(min, max));
}

} // namespace

void DDX_Text(DataExchange& dx, int id, std::uint8_t& value) {
    ExchangeNumber(dx, id, value, [](const std::string& text) { return ParseByteText(text); });
}

void DDX_Text(DataExchange& dx, int id, std::int32_t& value) {
    ExchangeNumber(dx, id, value, [](const std::string& text) { return ParseIntText(text); });
}

void DDX_Control(DataExchange& dx, int id, ComboBox& control) {
    // The direction is not looked at: a control is bound when loading and again when saving.
    if (!dx.failed())
        control.attach(dx.dialog(), id);
}

void DDX_Control(DataExchange& dx, int id, Button& control) {
    if (!dx.failed())
        control.attach(dx.dialog().item(id));
}

void DDV_MinMaxByte(DataExchange& dx, std::uint8_t value, std::uint8_t min, std::uint8_t max) {
    CheckRange<int>(dx, value, min, max);
}

void DDV_MinMaxInt(DataExchange& dx, std::int32_t value, std::int32_t min, std::int32_t max) {
    CheckRange<long long>(dx, value, min, max);
}

} // namespace dlg::win32
