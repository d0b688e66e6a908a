// Two groups of radio buttons and the buttons checked after a row of clicks: one table for
// the Qt and the Win32 backends.
#pragma once

#include "dialog/dialog_template.h"

#include <vector>

namespace ravelin_test {

inline constexpr int kRadioA1 = 301, kRadioA2 = 302, kRadioA3 = 303; // the first group
inline constexpr int kRadioB1 = 304, kRadioB2 = 305;                 // the second, after a label
inline constexpr int kRadioIds[] = {kRadioA1, kRadioA2, kRadioA3, kRadioB1, kRadioB2};

inline constexpr dlg::ControlTemplate kRadioControls[] = {
    {kRadioA1, dlg::Kind::RadioButton, "&One", 10, 10, 60, 10, dlg::Style::TabStop | dlg::Style::Group},
    {kRadioA2, dlg::Kind::RadioButton, "&Two", 10, 22, 60, 10, dlg::Style::None},
    {kRadioA3, dlg::Kind::RadioButton, "T&hree", 10, 34, 60, 10, dlg::Style::None},
    // Group cuts the run: the second group follows the first at once.
    {kRadioB1, dlg::Kind::RadioButton, "&Left", 80, 10, 60, 10, dlg::Style::TabStop | dlg::Style::Group},
    {kRadioB2, dlg::Kind::RadioButton, "&Right", 80, 22, 60, 10, dlg::Style::None},
    {306, dlg::Kind::PushButton, "Apply", 150, 10, 50, 14, dlg::Style::TabStop | dlg::Style::Group},
};

inline constexpr dlg::DialogTemplate kRadioTemplate{
    300, "Radio", 210, 50, "MS Shell Dlg", 8,
    dlg::Style::Caption | dlg::Style::SysMenu | dlg::Style::ModalFrame, kRadioControls,
};

struct RadioCase {
    const char* name;
    std::vector<int> clicks;
    std::vector<int> checked; // in template order
};

inline const std::vector<RadioCase>& RadioCases() {
    static const std::vector<RadioCase> cases = {
        {"none_checked_at_first", {}, {}},
        {"a_click_checks_it", {kRadioA2}, {kRadioA2}},
        {"another_of_its_group_clears_it", {kRadioA1, kRadioA3}, {kRadioA3}},
        {"the_other_group_keeps_its_own", {kRadioA1, kRadioB2}, {kRadioA1, kRadioB2}},
        {"a_checked_one_clicked_stays_checked", {kRadioB1, kRadioB1}, {kRadioB1}},
        {"each_group_keeps_its_last", {kRadioA1, kRadioB2, kRadioA2, kRadioB1}, {kRadioA2, kRadioB1}},
    };
    return cases;
}

} // namespace ravelin_test
