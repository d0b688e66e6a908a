// One JSON object on one line, keys in the order they are added: a reader scanning the
// journal by eye finds the time first and the verdict where it expects it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace journal {

class JsonLine {
public:
    JsonLine& string(std::string_view key, std::string_view value);
    JsonLine& number(std::string_view key, std::int64_t value);
    JsonLine& null(std::string_view key);
    // `json` is already valid JSON (an object or an array built with this class).
    JsonLine& raw(std::string_view key, std::string_view json);
    // The object with its closing brace; `newline` ends the line for the file.
    std::string finish(bool newline = true) const;

private:
    void key(std::string_view name);
    std::string text_ = "{";
};

// `text` as a JSON string literal, quotes included. Invalid UTF-8 bytes become U+FFFD, so
// every line stays readable to a strict parser.
std::string JsonString(std::string_view text);

} // namespace journal
