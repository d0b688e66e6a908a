// What a data exchange does with a field, for any backend: `Dx` gives the dialog's text of a
// field, the direction, and fail() for a refusal. The backends differ only in their controls.
#pragma once

#include "dialog/exchange_messages.h"
#include "dialog/number_text.h"

#include <cstdint>
#include <string>

namespace dlg::rules {

template <typename Dx>
void ExchangeText(Dx& dx, int id, std::string& value) {
    if (dx.failed())
        return;
    dx.prepareField(id);
    if (dx.saveAndValidate())
        value = dx.dialog().itemText(id);
    else
        dx.dialog().setItemText(id, value);
}

template <typename Dx, typename T, typename Parse>
void ExchangeNumber(Dx& dx, int id, T& value, Parse parse) {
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

template <typename Dx>
void ExchangeByte(Dx& dx, int id, std::uint8_t& value) {
    ExchangeNumber(dx, id, value, [](const std::string& text) { return ParseByteText(text); });
}

template <typename Dx>
void ExchangeInt(Dx& dx, int id, std::int32_t& value) {
    ExchangeNumber(dx, id, value, [](const std::string& text) { return ParseIntText(text); });
}

// A range check of the field exchanged just before; only when saving.
template <typename Wide, typename Dx>
void CheckRange(Dx& dx, Wide value, Wide min, Wide max) {
    if (dx.failed() || !dx.saveAndValidate())
        return;
    if (value < min || value > max)
        dx.fail(RangeMessage(min, max));
}

} // namespace dlg::rules
