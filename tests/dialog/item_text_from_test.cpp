// A field that already shows the start of a text gets only the rest laid out again; one
// that shows something else gets the whole text.
#include "tests/dialog/test_dialog.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using ravelin_test::PrintTo;

struct TailCase {
    const char* name;
    const char* shown; // what the field shows before
    const char* text;  // the new text
    std::size_t unchanged;
};
const TailCase kTailCases[] = {
    {"bytes_appended", "01 02 ", "01 02 03 ", 6},
    {"note_replaced_after_new_bytes", "01 \r\nnote 1", "01 02 \r\nnote 2", 3},
    {"line_break_in_the_kept_part", "01 \r\n02 ", "01 \r\n02 03 ", 8},
    {"cleared_field_gets_all_of_it", "", "01 02 03 ", 6},
    {"other_text_gets_all_of_it", "typed", "01 02 03 ", 6},
    {"unchanged_past_the_end_is_the_whole_text", "01 ", "01 ", 99},
};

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
