// One JSON object on one line, keys in the order they are added: a reader scanning the
// journal by eye finds the time first and the verdict where it expects it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace journal {

class JsonLine {
public:
    // `expected`: the bytes the line is likely to take, kept from the start.
    explicit JsonLine(std::size_t expected = 128);
    JsonLine& string(std::string_view key, std::string_view value);
    JsonLine& number(std::string_view key, std::int64_t value);
    // `bytes` as "01 03 00 00" (upper case, one space between).
    JsonLine& hex(std::string_view key, std::span<const std::uint8_t> bytes);
    JsonLine& null(std::string_view key);
    // `json` is already valid JSON (an object or an array built with this class).
    JsonLine& raw(std::string_view key, std::string_view json);
    // The object with its closing brace; `newline` ends the line for the file.
    std::string finish(bool newline = true) const&;
    std::string finish(bool newline = true) &&;

private:
    void key(std::string_view name);
    std::string text_;
};

// `value` in decimal, as std::to_string writes it, appended to `out`.
void AppendNumber(std::string& out, std::int64_t value);
// `bytes` as JsonLine::hex writes them, without the quotes.
void AppendHexBytes(std::string& out, std::span<const std::uint8_t> bytes);

// `text` as a JSON string literal, quotes included. Invalid UTF-8 bytes become U+FFFD, so
// every line stays readable to a strict parser.
std::string JsonString(std::string_view text);
// The same appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace journal
