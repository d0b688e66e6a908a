// The fields of a CSV text, each row with its line: commas between fields, a field in double
// quotes may hold commas and "" for a quote. Blank lines and lines starting with # are no
// rows; a UTF-8 byte order mark and CR before LF are dropped. Standard library only.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace values {

struct CsvRow {
    int line = 0;
    std::vector<std::string> fields; // unquoted fields without the spaces around them
};

struct CsvError {
    int line = 0;
    int column = 0; // the field, from 1
    std::string what;
};

std::variant<std::vector<CsvRow>, CsvError> SplitCsv(std::string_view text);

} // namespace values
