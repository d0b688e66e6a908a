/*
 * Cuts a text into lines and those into fields, giving either the whole set of rows or the place
 * of the first malformed field. SplitCsv takes one line at a time off the front of the text and
 * calls Field until the row is complete. The two share the cursor `at`: Field moves it past what
 * it consumed, and a value beyond the line's size ends the row. Lines are cut before quotes are
 * looked at, so a quoted field cannot span two lines.
 */
#include "values/csv_fields.h"

#include <optional>

namespace values {

namespace {

std::string_view Stripped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One field from `at`, which is left after the comma that ends it (or at the line's end).
std::optional<std::string> Field(std::string_view line, std::size_t& at, std::string& why) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start != std::string_view::npos && line[start] == '"') {
        std::string field;
        std::size_t i = start + 1;
        for (;; ++i) {
            if (i >= line.size()) {
                why = "a quoted field ends with a \" on its own line";
                return std::nullopt;
            }
            if (line[i] != '"') {
                field += line[i];
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                break;
            }
        }
        const std::size_t next = line.find_first_not_of(" \t", i + 1);
        if (next != std::string_view::npos && line[next] != ',') {
            why = "a comma after the closing \"";
            return std::nullopt;
        }
        // One past the size means no comma followed, and SplitCsv's loop stops. After a trailing
        // comma `at` equals the size instead, so the loop runs once more: "a," gives "a" and an
        // empty field, "a" only one.
        at = next == std::string_view::npos ? line.size() + 1 : next + 1;
        return field;
    }
    const std::size_t comma = line.find(',', at);
    const std::string_view raw =
        line.substr(at, comma == std::string_view::npos ? line.npos : comma - at);
    if (raw.find('"') != std::string_view::npos) {
        why = "a \" only around a whole field";
        return std::nullopt;
    }
    at = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    return std::string(Stripped(raw));
}

} // namespace

std::variant<std::vector<CsvRow>, CsvError> SplitCsv(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<CsvRow> rows;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so rows and errors carry the line
        // number of the text itself.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The empty test must come first, as front() needs at least one character.
        if (Stripped(line).empty() || Stripped(line).front() == '#')
            continue;
        CsvRow row{number, {}};
        for (std::size_t at = 0; at <= line.size();) {
            std::string why;
            auto field = Field(line, at, why);
            if (!field)
                return CsvError{number, static_cast<int>(row.fields.size()) + 1, why};
            row.fields.push_back(std::move(*field));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace values
