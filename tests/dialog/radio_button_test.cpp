// Radio buttons in groups as the template cuts them: a click checks one and clears the others
// of its group alone, and runs the click handler (the table: tests/support/).
#include "dialog/dialog.h"
#include "dialog/qt/window.h"
#include "tests/support/named_rows.h"
#include "tests/support/radio_group_cases.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using ravelin_test::PrintTo;
using ravelin_test::RadioCase;

class RadioButtons : public ::testing::TestWithParam<RadioCase> {};

TEST_P(RadioButtons, ClicksCheckOneOfEachGroup) {
    const RadioCase& c = GetParam();
    dlg::Dialog dialog(ravelin_test::kRadioTemplate);
    dialog.Create();
    std::vector<int> clicked;
    for (int id : ravelin_test::kRadioIds)
        dialog.onClicked(id, [&clicked, id] { clicked.push_back(id); });
    for (int id : c.clicks)
        static_cast<QAbstractButton*>(dialog.window().item(id))->click();
    std::vector<int> checked;
    for (int id : ravelin_test::kRadioIds)
        if (dialog.isChecked(id))
            checked.push_back(id);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(clicked, c.clicks) << "each click runs its handler";
}

INSTANTIATE_TEST_SUITE_P(Rows, RadioButtons, ::testing::ValuesIn(ravelin_test::RadioCases()),
                         ravelin_test::RowName());

} // namespace
} // namespace dlgtest
