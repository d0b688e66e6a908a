// Pressing and typing into the real console as a user does, for the tests, the tools and the
// benchmarks alike: no GoogleTest here. Each press says why it could not be made, so a test
// can assert on it and a tool can stop with it.
#pragma once

#include <string>

class CModbusTestDlg;

namespace ravelin_test {

// Presses button `id`; its handler has run when this returns. Empty when pressed, otherwise
// why not: "no button 1010", "button 1010 is disabled".
[[nodiscard]] std::string Click(CModbusTestDlg& dlg, int id);

// Picks entry `index` of combo box `comboId`, as a click in its list does.
[[nodiscard]] std::string SelectItem(CModbusTestDlg& dlg, int comboId, int index);

// Types `text` into the edit field of combo box `comboId`.
[[nodiscard]] std::string TypeComboText(CModbusTestDlg& dlg, int comboId, const std::string& text);

// Types `text` into the edit control `id` (it replaces what was there).
void TypeText(CModbusTestDlg& dlg, int id, const std::string& text);

} // namespace ravelin_test
