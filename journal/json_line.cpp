#include "journal/json_line.h"

#include <array>

namespace journal {
namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 if it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = byte(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// What a byte asks of a JSON string: 0 stands as it is, 1 is escaped, 2 leads a UTF-8
// sequence that is looked at whole.
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (int c = 0; c < 256; ++c)
        kinds[c] = c < 0x20 || c == '"' || c == '\\' || c == 0x7F ? 1 : c >= 0x80 ? 2 : 0;
    return kinds;
}();

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F]};
    out.append(escaped, sizeof escaped);
}

} // namespace

// What stands as it is, valid UTF-8 too, goes in as one run between the bytes that change.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::uint8_t kind = kByteKinds[c];
        if (kind == 0) {
            ++i;
            continue;
        }
        const std::size_t length = kind == 2 ? Utf8SequenceLength(text, i) : 0;
        if (length != 0) {
            i += length;
            continue;
        }
        out.append(text.data() + run, i - run);
        if (kind == 1)
            AppendEscaped(out, c);
        else
            out += "\xEF\xBF\xBD";
        run = ++i;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendJsonString(out, text);
    return out;
}

JsonLine::JsonLine(std::size_t expected) {
    text_.reserve(expected);
    text_ += '{';
}

void JsonLine::key(std::string_view name) {
    if (text_.size() > 1)
        text_ += ',';
    AppendJsonString(text_, name);
    text_ += ':';
}

JsonLine& JsonLine::string(std::string_view name, std::string_view value) {
    key(name);
    AppendJsonString(text_, value);
    return *this;
}

JsonLine& JsonLine::number(std::string_view name, std::int64_t value) {
    key(name);
    AppendNumber(text_, value);
    return *this;
}

JsonLine& JsonLine::hex(std::string_view name, std::span<const std::uint8_t> bytes) {
    key(name);
    text_ += '"';
    AppendHexBytes(text_, bytes);
    text_ += '"';
    return *this;
}

JsonLine& JsonLine::null(std::string_view name) {
    key(name);
    text_ += "null";
    return *this;
}

JsonLine& JsonLine::raw(std::string_view name, std::string_view json) {
    key(name);
    text_ += json;
    return *this;
}

std::string JsonLine::finish(bool newline) const& {
    return text_ + (newline ? "}\n" : "}");
}

std::string JsonLine::finish(bool newline) && {
    text_ += newline ? "}\n" : "}";
    return std::move(text_);
}

void AppendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Negated as unsigned, so that the lowest value has its digits too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do
        *--p = static_cast<char>('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

void AppendHexBytes(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (bytes.empty())
        return;
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * 3 - 1, ' ');
    char* p = out.data() + at;
    for (const std::uint8_t byte : bytes) {
        p[0] = kDigits[byte >> 4];
        p[1] = kDigits[byte & 0x0F];
        p += 3;
    }
}

} // namespace journal
