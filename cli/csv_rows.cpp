/*
 * Builds the header and rows of the CSV output as strings, leaving it to the caller to write them
 * in order and with the same number of value columns.
 */
#include "cli/csv_rows.h"

namespace cli {

namespace {

std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled: a"b becomes "a""b".
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string CsvHeader(const std::vector<std::string>& valueNames) {
    std::string line = "time,station,status";
    for (const std::string& name : valueNames)
        line += "," + Field(name);
    return line + "\n";
}

std::string CsvRow(const std::string& time, int station, const std::string& status,
                   const std::vector<std::string>& values, std::size_t valueColumns) {
    std::string line = Field(time) + "," + std::to_string(station) + "," + Field(status);
    // Counts columns, not values, so each row matches the header: one value for three columns
    // leaves two empty fields, and surplus values are dropped.
    for (std::size_t k = 0; k < valueColumns; ++k)
        line += "," + (k < values.size() ? Field(values[k]) : std::string());
    return line + "\n";
}

} // namespace cli
