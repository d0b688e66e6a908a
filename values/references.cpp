/*
 * Turns the text of an address into a zero-based wire address, with the table if the text names
 * one, and back into text. One constant table holds the words, names and leading digits, and the
 * lookups and error messages draw on it. ParseAddress tries the coil form first, then hexadecimal,
 * and decimal references last, so a text that fits two readings gets the earlier one. Failures
 * come back as a string that quotes the input.
 */
#include "values/references.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace values {

namespace {

struct TableRow {
    Table table;
    const char* word;
    const char* name;
    // The 0 is the number, not the character '0', so Reference can skip the coil row: "012345"
    // gets there and matches no table.
    char digit; // the first digit of its references; 0 for coils (coil:N)
};

constexpr TableRow kTables[] = {
    {Table::Coils, "coil", "coils", 0},
    {Table::DiscreteInputs, "discrete", "discrete inputs", '1'},
    {Table::InputRegisters, "input", "input registers", '3'},
    {Table::HoldingRegisters, "holding", "holding registers", '4'},
};

const TableRow& RowOf(Table table) {
    for (const TableRow& row : kTables)
        if (row.table == table)
            return row;
    return kTables[0];
}

std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool AllDecimal(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// The whole text must be digits of the base: an empty text, a trailing character, a sign or a
// value too large for unsigned long gives nothing.
std::optional<unsigned long> Number(std::string_view text, int base) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string RangeWords(const TableRow& row) {
    const std::string d(1, row.digit);
    return std::string(row.name) + " are " + d + "0001.." + d + "9999 or " + d + "00001.." + d +
           "65536";
}

// Needs five or six decimal digits, which ParseAddress checks before the call; front() and the
// unchecked dereference of Number rely on it. "40001" splits into the digit 4 and index 1, which
// is wire address 0.
std::variant<Address, std::string> Reference(std::string_view text) {
    for (const TableRow& row : kTables) {
        if (row.digit == 0 || text.front() != row.digit)
            continue;
        const unsigned long index = *Number(text.substr(1), 10);
        // Four index digits reach 9999 at most; with five, the limit is 65536, which becomes wire
        // address 65535 and still fits 16 bits.
        const unsigned long highest = text.size() == 5 ? 9999 : 65536;
        if (index < 1 || index > highest)
            return Quoted(text) + " is no reference: " + RangeWords(row);
        return Address{static_cast<std::uint16_t>(index - 1), row.table, std::string(text)};
    }
    return Quoted(text) +
           " is neither an address (hexadecimal 0..FFFF) nor a reference (10001, 30001, 40001, "
           "400001, coil:1)";
}

// The text starts with "coil:" in any case, so the index begins at character 5; nothing after the
// colon fails AllDecimal.
std::variant<Address, std::string> CoilReference(std::string_view text) {
    const auto index = AllDecimal(text.substr(5)) ? Number(text.substr(5), 10) : std::nullopt;
    if (!index || *index < 1 || *index > 65536)
        return Quoted(text) + " is no coil reference: coils are coil:1..coil:65536";
    return Address{static_cast<std::uint16_t>(*index - 1), Table::Coils, std::string(text)};
}

} // namespace

const char* TableWord(Table table) {
    return RowOf(table).word;
}

std::optional<Table> ParseTableWord(std::string_view word) {
    const std::string lower = Lower(word);
    for (const TableRow& row : kTables)
        if (lower == row.word)
            return row.table;
    return std::nullopt;
}

const char* TableName(Table table) {
    return RowOf(table).name;
}

bool IsBitTable(Table table) {
    return table == Table::Coils || table == Table::DiscreteInputs;
}

bool IsWritable(Table table) {
    return table == Table::Coils || table == Table::HoldingRegisters;
}

std::variant<Address, std::string> ParseAddress(std::string_view text) {
    if (Lower(text.substr(0, 5)) == "coil:")
        return CoilReference(text);
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view digits = prefixed ? text.substr(2) : text;
    const auto hex = Number(digits, 16);
    // The range test is what lets references through: "40001" read as hexadecimal is 262145, above
    // 65535, and goes on to Reference, while "4000" stays the hexadecimal address 0x4000.
    if (hex && *hex <= 0xFFFF)
        return Address{static_cast<std::uint16_t>(*hex), std::nullopt, ""};
    if (!prefixed && AllDecimal(text) && (text.size() == 5 || text.size() == 6))
        return Reference(text);
    return Quoted(text) + " is not an address (hexadecimal 0..FFFF, or a reference such as "
                          "40001 or coil:1)";
}

std::string AddressText(const Address& address) {
    // "0x", four digits and the terminating zero take 7 characters.
    char wire[8];
    std::snprintf(wire, sizeof wire, "0x%04X", address.wire);
    return address.table ? address.reference + " = " + wire : std::string(wire);
}

} // namespace values
