// Lengths of form text as the narrow code page (936) counts them: one byte for each ASCII
// character, two for any other. The form holds UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

std::size_t NarrowLength(std::string_view utf8);
// The characters that begin within the first `bytes` narrow bytes; a wide character that
// begins at the last of them is kept whole.
std::string_view NarrowPrefix(std::string_view utf8, std::size_t bytes);
