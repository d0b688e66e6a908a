// Addresses as users write them: hexadecimal by default, Modicon references of every table at
// their ends, coil:N, and the numbers that are neither.
#include "tests/support/named_rows.h"
#include "values/references.h"

#include <gtest/gtest.h>

namespace values {
namespace {

struct AddressCase {
    const char* name;
    const char* text;
    // Empty for a hexadecimal address, which does not say which table it belongs to.
    std::optional<Table> table;
    // Counted from 0, while references count from 1: 40001 is 0 on the wire, and 49999 is 9998, or
    // 0x270E.
    std::uint16_t wire;
    const char* shown;
};

// Hexadecimal wins whenever the digits fit 0xFFFF. 40001 read as hexadecimal would be 0x40001, too
// large, so it is taken as a reference: 4 names the table and 0001 the register. A coil written as
// 00001 does fit and so means hexadecimal 1, which is why coils have the coil:N form.
const AddressCase kAddresses[] = {
    {"hexadecimal stays the default", "10", std::nullopt, 0x0010, "0x0010"},
    {"with 0x", "0xFFFF", std::nullopt, 0xFFFF, "0xFFFF"},
    {"a bare 00001 is hexadecimal 1", "00001", std::nullopt, 0x0001, "0x0001"},
    {"five digits that fit 0xFFFF are hexadecimal", "0FFFF", std::nullopt, 0xFFFF, "0xFFFF"},
    {"six digits that fit 0xFFFF are hexadecimal", "001234", std::nullopt, 0x1234, "0x1234"},
    {"first holding register", "40001", Table::HoldingRegisters, 0, "40001 = 0x0000"},
    {"last five-digit holding register", "49999", Table::HoldingRegisters, 9998, "49999 = 0x270E"},
    {"first six-digit holding register", "400001", Table::HoldingRegisters, 0, "400001 = 0x0000"},
    {"last holding register", "465536", Table::HoldingRegisters, 0xFFFF, "465536 = 0xFFFF"},
    {"first input register", "30001", Table::InputRegisters, 0, "30001 = 0x0000"},
    {"last input register", "365536", Table::InputRegisters, 0xFFFF, "365536 = 0xFFFF"},
    {"first discrete input", "10001", Table::DiscreteInputs, 0, "10001 = 0x0000"},
    {"a discrete input in six digits", "100017", Table::DiscreteInputs, 16, "100017 = 0x0010"},
    {"first coil", "coil:1", Table::Coils, 0, "coil:1 = 0x0000"},
    {"coil in capitals", "COIL:17", Table::Coils, 16, "COIL:17 = 0x0010"},
    {"last coil", "coil:65536", Table::Coils, 0xFFFF, "coil:65536 = 0xFFFF"},
};

TEST(References, EveryTableAtItsEndsAndHexadecimalBesideThem) {
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseAddress(c.text);
        ASSERT_TRUE(std::holds_alternative<Address>(parsed)) << std::get<std::string>(parsed);
        const Address& a = std::get<Address>(parsed);
        EXPECT_EQ(a.table, c.table);
        EXPECT_EQ(a.wire, c.wire);
        // The reference is shown as it was typed, in five or six digits and with its capitals,
        // followed by the wire address.
        EXPECT_EQ(AddressText(a), c.shown);
    }
}

struct RefusedCase {
    const char* name;
    const char* text;
    const char* why; // a part of the refusal
};

// A first digit that names a table gets a refusal giving that table's range; other numbers get a
// general one. 465537 would be wire address 65536, one more than 16 bits hold. The 0x in 0x40001
// settles that it is hexadecimal, so it is refused as too large and not read as holding register
// 1.
const RefusedCase kRefused[] = {
    {"holding register 0", "40000", "holding registers are 40001..49999 or 400001..465536"},
    {"six-digit holding register 0", "400000", "holding registers are 40001"},
    {"past the last holding register", "465537", "400001..465536"},
    {"past the last input register", "365537", "input registers are 30001"},
    {"discrete input 0", "10000", "discrete inputs are 10001"},
    {"no table starts with 2", "20001", "is neither an address"},
    {"no table starts with 5", "50001", "is neither an address"},
    {"above 0xFFFF with 0x is never a reference", "0x40001", "is not an address"},
    {"seven digits", "4000001", "is not an address"},
    {"coil 0", "coil:0", "coils are coil:1..coil:65536"},
    {"past the last coil", "coil:65537", "coils are coil:1"},
    {"a coil without its number", "coil:", "coils are coil:1"},
    {"a coil in hexadecimal", "coil:0x10", "coils are coil:1"},
    {"not a number", "temp", "is not an address"},
    {"empty", "", "is not an address"},
};

TEST(References, NumbersThatAreNeitherAreRefusedSayingWhy) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseAddress(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        // Looks for a part of the message only, so its other wording may change, but the range or
        // reason named in the row must stay in it.
        EXPECT_NE(std::get<std::string>(parsed).find(c.why), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

TEST(References, TableWordsAndWhatCanBeWritten) {
    for (const Table t :
         {Table::Coils, Table::DiscreteInputs, Table::InputRegisters, Table::HoldingRegisters}) {
        SCOPED_TRACE(TableName(t));
        // A round trip: the word printed for a table must be read back as the same table, so
        // changing one side alone fails here.
        EXPECT_EQ(ParseTableWord(TableWord(t)), t);
    }
    // Capitals are accepted, but a word that does not name one table, such as "register", is not
    // guessed at.
    EXPECT_EQ(ParseTableWord("Holding"), Table::HoldingRegisters);
    EXPECT_FALSE(ParseTableWord("register"));
    // Coils and holding registers are the two tables Modbus has write functions for; the other two
    // are inputs and can only be read.
    EXPECT_TRUE(IsWritable(Table::Coils));
    EXPECT_TRUE(IsWritable(Table::HoldingRegisters));
    EXPECT_FALSE(IsWritable(Table::InputRegisters));
    EXPECT_FALSE(IsWritable(Table::DiscreteInputs));
}

} // namespace
} // namespace values
