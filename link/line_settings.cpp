/*
 * Cuts a text at its commas into exactly four fields, lets one strict parser judge each, and
 * returns either complete settings or a message about the first bad field. The field parsers share
 * one contract: nullopt means success, and the output is written only then. Formatting accepted
 * settings gives one canonical spelling, so "09600,n,8,1" comes back as "9600,N,8,1".
 */
#include "link/line_settings.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

namespace {

// Appended piece by piece: g++ 12 at -O2 and above warns (-Wrestrict) on "\"" + std::string.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Digits only: no sign, no blanks, no fraction; nullopt when out of int range.
std::optional<int> ParseDecimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // from_chars alone would accept a leading minus and stop quietly at a stray character, so "-1"
    // and "96x" are turned away before it runs.
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With nothing but digits left, what can still fail is the range: "2147483648" is one too many
    // for a 32-bit int.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> ParseBaud(std::string_view text, int& baud) {
    if (text.empty())
        return "baud rate is empty";
    const auto value = ParseDecimal(text);
    if (!value)
        return "baud rate " + Quoted(text) + " is not a whole number of bits per second up to " +
               std::to_string(std::numeric_limits<int>::max());
    // Signs are already refused, so this catches zero in any spelling, such as "0" or "000".
    if (*value <= 0)
        return "baud rate " + Quoted(text) + " must be greater than 0";
    baud = *value;
    return std::nullopt;
}

std::optional<std::string> ParseParity(std::string_view text, char& parity) {
    if (text.empty())
        return "parity is empty";
    if (text.size() == 1) {
        // Folded by hand, so the locale has no say: 'e' becomes 'E', and a byte outside a to z
        // stays as it is.
        const char upper =
            (text[0] >= 'a' && text[0] <= 'z') ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
        for (const char allowed : {'N', 'O', 'E', 'M', 'S'})
            if (upper == allowed) {
                parity = upper;
                return std::nullopt;
            }
    }
    return "parity " + Quoted(text) + " is not one of N, O, E, M, S";
}

std::optional<std::string> ParseDataBits(std::string_view text, int& dataBits) {
    if (text.empty())
        return "data bits are empty";
    const auto value = ParseDecimal(text);
    if (!value || *value < 5 || *value > 8)
        return "data bits " + Quoted(text) + " are not one of 5, 6, 7, 8";
    dataBits = *value;
    return std::nullopt;
}

std::optional<std::string> ParseStopBits(std::string_view text, int& stopBits) {
    if (text.empty())
        return "stop bits are empty";
    // 1.5 is refused: the Linux driver would quietly use 1 instead.
    if (text == "1.5")
        return "stop bits \"1.5\" are not supported here; use 1 or 2";
    // Compared as text, unlike the data bits: "01" is refused here while "08" passes there. One
    // known digit is left for the subtraction below.
    if (text != "1" && text != "2")
        return "stop bits " + Quoted(text) + " are not one of 1, 2";
    stopBits = text[0] - '0';
    return std::nullopt;
}

} // namespace

LineSettingsResult ParseLineSettings(std::string_view text) {
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        // Tested before the store, so a fifth field cannot write past the array. A trailing comma
        // counts: "9600,N,8,1," has an empty fifth field.
        if (count == fields.size())
            return "line settings " + Quoted(text) +
                   " have more than 4 fields (baud,parity,data bits,stop bits)";
        fields[count++] = text.substr(start, end - start);
        // The last field has no comma behind it. An empty text still yields one empty field and
        // then fails the count below.
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (count != fields.size())
        return "line settings " + Quoted(text) + " need 4 fields: baud,parity,data bits,stop bits";

    LineSettings parsed;
    // All four parsers run, left to right, before the loop looks at a result. With several bad
    // fields the leftmost is reported, and partly filled settings are not returned.
    for (const auto& error :
         {ParseBaud(fields[0], parsed.baud), ParseParity(fields[1], parsed.parity),
          ParseDataBits(fields[2], parsed.dataBits), ParseStopBits(fields[3], parsed.stopBits)})
        if (error)
            return "line settings " + Quoted(text) + ": " + *error;
    return parsed;
}

std::string FormatLineSettings(const LineSettings& settings) {
    // The left operand is already a std::string, so the parity char is appended as a letter and
    // not added as a number.
    return std::to_string(settings.baud) + "," + settings.parity + "," +
           std::to_string(settings.dataBits) + "," + std::to_string(settings.stopBits);
}
