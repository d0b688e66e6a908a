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
    // A value written in place, for one too long to be built apart and copied: the key,
    // and room for `most` bytes of JSON after it; more() makes room for `most` more after
    // `end` (what was before it is kept, the pointer may move); written() says where the
    // value ends. Nothing else is added to the line in between.
    char* rawRoom(std::string_view key, std::size_t most);
    char* more(const char* end, std::size_t most);
    void written(const char* end);
    // The object with its closing brace; `newline` ends the line for the file.
    std::string finish(bool newline = true) const&;
    std::string finish(bool newline = true) &&;

private:
    // Room for `most` more bytes at the end of what is written; done() says where it ends.
    char* room(std::size_t most);
    void done(const char* end);
    // The comma and the key, with room for a value of at most `valueRoom` bytes after it.
    char* key(std::string_view name, std::size_t valueRoom);
    std::string text_;
    std::size_t used_ = 1;
};

// `value` in decimal, as std::to_string writes it, appended to `out`.
void AppendNumber(std::string& out, std::int64_t value);
// `bytes` as JsonLine::hex writes them, without the quotes.
void AppendHexBytes(std::string& out, std::span<const std::uint8_t> bytes);

// Writers into room the caller has made; each returns the end of what it wrote.
// A JSON string of `bytes` bytes takes at most this much: a control character's escape is 6.
constexpr std::size_t JsonStringRoom(std::size_t bytes) {
    return 2 + 6 * bytes;
}
constexpr std::size_t kNumberRoom = 20; // "-9223372036854775808"
char* PutJsonString(char* at, std::string_view text);
char* PutNumber(char* at, std::int64_t value);
// 3 bytes a byte, less one.
char* PutHexBytes(char* at, std::span<const std::uint8_t> bytes);

// `text` as a JSON string literal, quotes included. Invalid UTF-8 bytes become U+FFFD, so
// every line stays readable to a strict parser.
std::string JsonString(std::string_view text);
// The same appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace journal
