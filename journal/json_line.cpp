#include "journal/json_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace journal {
namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 if it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // C0 and C1 could start only overlong forms, 80 to BF are continuation bytes, and F5 upward
    // lies past U+10FFFF: for these the length stays 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Also turns away a sequence cut off by the end of the text, so the reads below stay inside
    // it.
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = byte(i + 1);
    // For instance E0 80 80 is overlong, ED A0 80 would be the surrogate U+D800 and F4 90 80 80
    // would be U+110000.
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

// Writes the escape of c at `at`; returns the end. At most 6 bytes.
char* PutEscaped(char* at, unsigned char c) {
    const auto put2 = [at](char second) {
        at[0] = '\\';
        at[1] = second;
        return at + 2;
    };
    switch (c) {
    case '"':
        return put2('"');
    case '\\':
        return put2('\\');
    case '\n':
        return put2('n');
    case '\r':
        return put2('r');
    case '\t':
        return put2('t');
    default:
        break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F]};
    std::memcpy(at, escaped, sizeof escaped);
    return at + sizeof escaped;
}

// The bytes of `word` that ask for a look, as the high bit of each: a control character,
// quote, backslash, DEL, or a byte of 0x80 or above. Bytes above the first one marked may
// be marked wrongly (a borrow), the first is always right.
std::uint64_t LookAt(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const auto zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below20 = (word - 0x20 * kOnes) & ~word & kHigh;
    return below20 | zero(word ^ ('"' * kOnes)) | zero(word ^ ('\\' * kOnes)) |
           zero(word ^ (0x7F * kOnes)) | (word & kHigh);
}

// The byte at text[i] that is not plain ASCII: a valid UTF-8 sequence as it is, an escape,
// or U+FFFD. Advances i past it.
char* PutLookedAt(char* at, std::string_view text, std::size_t& i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::uint8_t kind = kByteKinds[c];
    if (const std::size_t length = kind == 2 ? Utf8SequenceLength(text, i) : 0; length != 0) {
        std::memcpy(at, text.data() + i, length);
        i += length;
        return at + length;
    }
    ++i;
    if (kind == 1)
        return PutEscaped(at, c);
    std::memcpy(at, "\xEF\xBF\xBD", 3);
    return at + 3;
}

} // namespace

// Eight bytes at a time, copied whole and the copy kept up to the first that asks for a
// look; the journal's strings are short, and a call per run would cost more than the copy.
char* PutJsonString(char* at, std::string_view text) {
    *at++ = '"';
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            std::memcpy(at, &word, 8); // room for 6 bytes a byte: these 8 always fit
            const std::uint64_t look = LookAt(word);
            if (look == 0) {
                at += 8;
                i += 8;
                continue;
            }
            const auto plain = static_cast<std::size_t>(std::countr_zero(look) / 8);
            at += plain;
            i += plain;
            at = PutLookedAt(at, text, i);
        }
    }
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kByteKinds[c] == 0) {
            *at++ = static_cast<char>(c);
            ++i;
        } else {
            at = PutLookedAt(at, text, i);
        }
    }
    *at++ = '"';
    return at;
}

char* PutNumber(char* at, std::int64_t value) {
    // Negated as unsigned, so that the lowest value has its digits too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0)
        *at++ = '-';
    std::size_t digits = 1;
    for (std::uint64_t rest = magnitude; rest >= 10; rest /= 10)
        ++digits;
    char* const end = at + digits;
    char* p = end;
    do
        *--p = static_cast<char>('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    return end;
}

char* PutHexBytes(char* at, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k != 0)
            *at++ = ' ';
        at[0] = kDigits[bytes[k] >> 4];
        at[1] = kDigits[bytes[k] & 0x0F];
        at += 2;
    }
    return at;
}

void AppendJsonString(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    out.resize(at + JsonStringRoom(text.size()));
    out.resize(static_cast<std::size_t>(PutJsonString(out.data() + at, text) - out.data()));
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

// Keys and values are written through a pointer into room made ahead, not appended piece by
// piece; the text's size runs ahead of the `used_` bytes that count.
JsonLine::JsonLine(std::size_t expected) {
    text_.reserve(expected);
    text_.assign(1, '{');
}

char* JsonLine::room(std::size_t most) {
    const std::size_t need = used_ + most;
    if (need > text_.size()) {
        if (need > text_.capacity())
            text_.reserve(std::max(need, 2 * text_.capacity()));
        // Filled only beyond the old size; some more, so that the next field fits as it is.
        text_.resize(std::min(need + 128, text_.capacity()));
    }
    return text_.data() + used_;
}

void JsonLine::done(const char* end) {
    used_ = static_cast<std::size_t>(end - text_.data());
}

char* JsonLine::key(std::string_view name, std::size_t valueRoom) {
    char* at = room(1 + JsonStringRoom(name.size()) + 1 + valueRoom);
    if (used_ > 1)
        *at++ = ',';
    at = PutJsonString(at, name);
    *at++ = ':';
    return at;
}

char* JsonLine::rawRoom(std::string_view name, std::size_t most) {
    return key(name, most);
}

char* JsonLine::more(const char* end, std::size_t most) {
    done(end);
    return room(most);
}

void JsonLine::written(const char* end) {
    done(end);
}

JsonLine& JsonLine::string(std::string_view name, std::string_view value) {
    done(PutJsonString(key(name, JsonStringRoom(value.size())), value));
    return *this;
}

JsonLine& JsonLine::number(std::string_view name, std::int64_t value) {
    done(PutNumber(key(name, kNumberRoom), value));
    return *this;
}

JsonLine& JsonLine::hex(std::string_view name, std::span<const std::uint8_t> bytes) {
    char* at = key(name, 2 + 3 * bytes.size());
    *at++ = '"';
    at = PutHexBytes(at, bytes);
    *at++ = '"';
    done(at);
    return *this;
}

JsonLine& JsonLine::null(std::string_view name) {
    char* at = key(name, 4);
    std::memcpy(at, "null", 4);
    done(at + 4);
    return *this;
}

JsonLine& JsonLine::raw(std::string_view name, std::string_view json) {
    char* at = key(name, json.size());
    std::memcpy(at, json.data(), json.size());
    done(at + json.size());
    return *this;
}

std::string JsonLine::finish(bool newline) const& {
    std::string line;
    line.reserve(used_ + 2);
    line.append(text_.data(), used_);
    line += newline ? "}\n" : "}";
    return line;
}

std::string JsonLine::finish(bool newline) && {
    text_.resize(used_);
    text_ += newline ? "}\n" : "}";
    return std::move(text_);
}

void AppendNumber(std::string& out, std::int64_t value) {
    const std::size_t at = out.size();
    out.resize(at + kNumberRoom);
    out.resize(static_cast<std::size_t>(PutNumber(out.data() + at, value) - out.data()));
}

void AppendHexBytes(std::string& out, std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return;
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * 3 - 1);
    PutHexBytes(out.data() + at, bytes);
}

} // namespace journal
