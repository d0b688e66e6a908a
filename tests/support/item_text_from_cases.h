// A field that already shows the start of a text gets only the rest laid out again; one that
// shows something else gets the whole text: one table for the Qt and the Win32 backends.
#pragma once

#include <cstddef>

namespace ravelin_test {

struct TailCase {
    const char* name;
    const char* shown; // what the field shows before
    const char* text;  // the new text
    std::size_t unchanged;
};
inline constexpr TailCase kTailCases[] = {
    {"bytes_appended", "01 02 ", "01 02 03 ", 6},
    {"note_replaced_after_new_bytes", "01 \r\nnote 1", "01 02 \r\nnote 2", 3},
    {"line_break_in_the_kept_part", "01 \r\n02 ", "01 \r\n02 03 ", 8},
    {"cleared_field_gets_all_of_it", "", "01 02 03 ", 6},
    {"other_text_gets_all_of_it", "typed", "01 02 03 ", 6},
    {"unchanged_past_the_end_is_the_whole_text", "01 ", "01 ", 99},
};

} // namespace ravelin_test
