// Data exchange between a dialog's controls and its members, with validation: the same
// calls and the same refusals over every backend.
#pragma once

#include "dialog/exchange_messages.h"

#include <cstdint>
#include <string>

namespace dlg {

class ComboBox;
class Button;
class Dialog;

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate)
        : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

    Dialog& dialog() const { return dialog_; }
    bool saveAndValidate() const { return saveAndValidate_; }
    bool failed() const { return failed_; }

    // Called by the DDX/DDV functions: the field last exchanged, and the first failure,
    // which shows its message, moves the focus there and ends the transfer.
    void prepareField(int id) { lastField_ = id; }
    int lastField() const { return lastField_; }
    void fail(const std::string& message);

private:
    Dialog& dialog_;
    bool saveAndValidate_;
    bool failed_ = false;
    int lastField_ = 0;
};

// Once a transfer has failed, every later call does nothing.
void DDX_Text(DataExchange& dx, int id, std::string& value);
void DDX_Text(DataExchange& dx, int id, std::uint8_t& value);
void DDX_Text(DataExchange& dx, int id, std::int32_t& value);
void DDX_Control(DataExchange& dx, int id, ComboBox& control);
void DDX_Control(DataExchange& dx, int id, Button& control);
// Range checks of the field exchanged just before; only when saving.
void DDV_MinMaxByte(DataExchange& dx, std::uint8_t value, std::uint8_t min, std::uint8_t max);
void DDV_MinMaxInt(DataExchange& dx, std::int32_t value, std::int32_t min, std::int32_t max);

} // namespace dlg
