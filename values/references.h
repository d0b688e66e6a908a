// Addresses as a user writes them: hexadecimal wire addresses (the default), Modicon
// references that name their table (40001 and 400001 holding registers, 30001 input
// registers, 10001 discrete inputs) and 1-based coil references written coil:1.
// Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace values {

enum class Table { Coils, DiscreteInputs, InputRegisters, HoldingRegisters };

// "coil", "discrete", "input", "holding": the words of a map's table column.
const char* TableWord(Table table);
std::optional<Table> ParseTableWord(std::string_view word);
// "coils", "discrete inputs", "input registers", "holding registers".
const char* TableName(Table table);
bool IsBitTable(Table table);
bool IsWritable(Table table);

struct Address {
    std::uint16_t wire = 0;
    std::optional<Table> table; // a reference names its table; a hexadecimal address none
    std::string reference;      // as written, for a reference
    bool operator==(const Address&) const = default;
};

// A hexadecimal address 0..FFFF (0x optional), a reference of 5 or 6 decimal digits whose
// hexadecimal reading would be above 0xFFFF, or coil:N (N 1..65536, any case). Else why not,
// in words that end a sentence: "\"40000\" is no reference: holding registers are 40001..49999
// or 400001..465536".
std::variant<Address, std::string> ParseAddress(std::string_view text);

// "40001 = 0x0000" for a reference, "0x0010" for a hexadecimal address.
std::string AddressText(const Address& address);

} // namespace values
