// Read Data's lines byte for byte as printf writes them, for addresses and values at the
// edges of their digit counts.
#include "exchange/read_data.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Compares the line builders with snprintf for all 196 pairs of 14 numbers as address and value,
// first line by line and then as whole lists, whose text must be the single lines joined in order.
TEST(ReadDataLines, AsPrintfWritesThem) {
    const unsigned numbers[] = {0,     0x1,    0xF,    0x10,   0xAB,    0xFF,    0x100,
                                0xFFF, 0x1000, 0xBEEF, 0xFFFF, 0x10000, 0x12345, 0xFFFFFFFF};
    std::vector<ReadValue> all;
    std::string registers, coils;
    for (const unsigned address : numbers)
        for (const unsigned value : numbers) {
            const ReadValue v{address, value};
            // Widths are minimums: address 0xAB with value 0xF gives 00ab and 000F, while 0x10000
            // keeps its five digits.
            char line[64];
            std::snprintf(line, sizeof line, "R %04x \xEF\xBC\x9A%04X\t\r\n", address, value);
            std::string made;
            AppendRegisterLine(made, v);
            EXPECT_EQ(made, line) << address << " " << value;
            registers += line;
            // Coil values are padded with a space, not a zero: 0xF at 0xAB gives "Mab: f".
            std::snprintf(line, sizeof line, "M%02x:%2x\r\n", address, value);
            made.clear();
            AppendCoilLine(made, v);
            EXPECT_EQ(made, line) << address << " " << value;
            coils += line;
            all.push_back(v);
        }
    EXPECT_EQ(RegisterLines(all), registers);
    EXPECT_EQ(CoilLines(all), coils);
    EXPECT_EQ(RegisterLines({}), "");
}

} // namespace
