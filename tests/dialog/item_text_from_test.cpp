// A field that already shows the start of a text gets only the rest laid out again; one
// that shows something else gets the whole text (the table: tests/support/).
#include "tests/dialog/test_dialog.h"
#include "tests/support/item_text_from_cases.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using ravelin_test::PrintTo;

using ravelin_test::TailCase;
using ravelin_test::kTailCases;

class ItemTextFrom : public ::testing::TestWithParam<TailCase> {};

TEST_P(ItemTextFrom, FieldEndsUpShowingTheNewText) {
    const TailCase& c = GetParam();
    TestDialog dialog;
    dialog.setItemText(IDC_HELP, c.shown);
    dialog.setItemTextFrom(IDC_HELP, c.text, c.unchanged);
    EXPECT_EQ(dialog.itemText(IDC_HELP), c.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, ItemTextFrom, ::testing::ValuesIn(kTailCases),
                         ravelin_test::RowName());

} // namespace
} // namespace dlgtest
