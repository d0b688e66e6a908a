// Register maps: a map with every column read into its points, the values of points from
// their registers and back, and malformed maps refused at their line and column.
#include "tests/support/named_rows.h"
#include "values/register_map.h"

#include <gtest/gtest.h>

namespace values {
namespace {

constexpr const char* kMap =
    "\xEF\xBB\xBF" // as a spreadsheet saves it
    "name,table,address,type,order,scale,offset,unit,access,description\r\n"
    "# the boiler\r\n"
    "temp,holding,40001,s16,,0.1,,\xC2\xB0"
    "C,r,\"Flow temperature, outlet\"\r\n"
    "energy,holding,0x0010,u64,GHEFCDAB,,,Wh,,\r\n"
    "\r\n"
    "pressure,input,30003,f32,CDAB,,,bar,,\r\n"
    "serial,input,0x20,text:8,BA,,,,,\"the \"\"serial\"\" number\"\r\n"
    "pump,coil,coil:1,,,,,,,\r\n"
    "alarm,discrete,10001,bit,,,,,,\r\n"
    "setpoint,holding,2,u16,BA,0.5,-10,\xC2\xB0"
    "C,rw,\r\n";

// ADD_FAILURE is used because a fatal assertion needs a function returning void. It records the
// parser's message and goes on, and std::get then throws on the MapError, so a test never
// continues with a map that was not parsed.
RegisterMap Parsed(const char* csv) {
    auto parsed = ParseMap(csv);
    if (const auto* e = std::get_if<MapError>(&parsed))
        ADD_FAILURE() << MapErrorText(*e);
    return std::get<RegisterMap>(parsed);
}

TEST(RegisterMap, EveryColumnOfEveryRowIsRead) {
    const RegisterMap map = Parsed(kMap);
    // Fatal, because the lookups below dereference what Find returns, and Find gives null for a
    // name the map lacks.
    ASSERT_EQ(map.points.size(), 7u);
    const Point& temp = *map.Find("temp");
    EXPECT_EQ(temp.table, Table::HoldingRegisters);
    // The reference 40001 is the first holding register, so it becomes address 0; in the same way
    // 30003 becomes address 2 of the input registers.
    EXPECT_EQ(temp.address, 0);
    EXPECT_EQ(temp.type, Type::S16);
    EXPECT_EQ(temp.access, Access::Read);
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the C would become part of \xB0.
    EXPECT_EQ(temp.unit, "\xC2\xB0"
                         "C");
    EXPECT_EQ(temp.description, "Flow temperature, outlet");
    EXPECT_EQ(temp.line, 3);
    const Point& energy = *map.Find("energy");
    EXPECT_EQ(energy.order, Order::WordsReversed);
    EXPECT_EQ(PointWidth(energy), 4u);
    EXPECT_EQ(energy.access, Access::ReadWrite) << "holding registers default to rw";
    EXPECT_EQ(map.Find("pressure")->access, Access::Read) << "input registers are read-only";
    EXPECT_EQ(map.Find("pressure")->address, 2);
    const Point& serial = *map.Find("serial");
    EXPECT_EQ(serial.characters, 8u);
    EXPECT_EQ(PointWidth(serial), 4u);
    EXPECT_EQ(serial.description, "the \"serial\" number");
    EXPECT_EQ(PointTypeText(serial), "text:8 BA");
    EXPECT_EQ(map.Find("pump")->table, Table::Coils);
    EXPECT_EQ(PointTypeText(*map.Find("alarm")), "bit");
    EXPECT_EQ(map.Find("setpoint")->line, 10);
    EXPECT_EQ(map.Find("nothing"), nullptr);
}

// The text works in both directions, as what the registers must show and as what is converted
// back, so it has to be in exactly the form PointText prints. The point has to be a name in kMap,
// and the words stand in address order.
struct PointCase {
    const char* name;
    const char* point;
    std::vector<std::uint16_t> words;
    const char* text;
    const char* json;
};

// 0xFF38 is -200 as s16, and -200 x 0.1 gives -20.0. The energy words, taken last to first, make
// 0x0102030405060708. Serial swaps 0x4158 into "XA" and 0x3231 into "12". Setpoint swaps 0x2800
// into 0x0028, which is 40, and 40 x 0.5 - 10 gives 10.0.
const PointCase kPoints[] = {
    {"s16 in tenths", "temp", {0xFF38}, "-20.0", "-20.0"},
    {"u64 low word first",
     "energy",
     {0x0708, 0x0506, 0x0304, 0x0102},
     "72623859790382856",
     "72623859790382856"},
    {"f32 low word first", "pressure", {0x0000, 0x4050}, "3.25", "3.25"},
    {"text bytes swapped, NULs trimmed",
     "serial",
     {0x4158, 0x3231, 0x0000, 0x0000},
     "XA12",
     "\"XA12\""},
    {"a coil", "pump", {1}, "1", "1"},
    {"u16 bytes swapped with scale and offset", "setpoint", {0x2800}, "10.0", "10.0"},
};

TEST(RegisterMap, PointsReadFromTheirRegistersAndWriteBack) {
    const RegisterMap map = Parsed(kMap);
    for (const PointCase& c : kPoints) {
        SCOPED_TRACE(c.name);
        const Point& p = *map.Find(c.point);
        EXPECT_EQ(PointText(p, c.words), c.text);
        EXPECT_EQ(PointJson(p, c.words), c.json);
        // The conversion does not look at access: temp and pressure are read-only, yet their text
        // must still become words. Serial also shows the padding, as the four characters of "XA12"
        // have to fill all four registers of text:8.
        const auto back = PointWords(p, c.text);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint16_t>>(back))
            << std::get<std::string>(back);
        EXPECT_EQ(std::get<std::vector<std::uint16_t>>(back), c.words);
    }
}

// The value is held to the type and scale of its own row but kept as written: 21.5 is 215 steps of
// 0.1, which fits s16, and the point still holds "21.5". The header also shows that columns such
// as order and access may be left out.
TEST(RegisterMap, AValueColumnIsCheckedAgainstItsPoint) {
    const RegisterMap map = Parsed("name,table,address,type,scale,value\n"
                                   "t,holding,0,s16,0.1,21.5\n"
                                   "s,holding,1,text:4,,OK\n");
    EXPECT_EQ(map.Find("t")->value, "21.5");
    EXPECT_EQ(map.Find("s")->value, "OK");
}

struct MalformedCase {
    const char* name;
    const char* csv;
    const char* error; // as the user reads it
};

// Some limits behind the rows: text:250 fills 125 registers, the most one Modbus read can ask for.
// A u64 at FFFE would need FFFE to 10001, past the last address. 70000 exceeds 65535, and 1.25 is
// twelve and a half steps of 0.1. A row that is a field short is reported at the first column it
// lacks, and a map without points at the line after its header.
const MalformedCase kMalformed[] = {
    {"empty", "", "line 1: no header: expected name, table, address"},
    {"an unknown column", "name,table,adress\n",
     "line 1, column 3: \"adress\" is no column: expected one of name, table, address"},
    {"a column twice", "name,table,address,name\n", "line 1, column 4: \"name\" is named twice"},
    {"no address column", "name,table\n", "line 1: the header has no address column"},
    {"no points", "name,table,address\n", "line 2: no points: expected a row under the header"},
    {"a field short", "name,table,address\nt,holding\n", "line 2, column 3: 2 fields: expected 3"},
    {"an unknown table", "name,table,address\nt,register,0\n",
     "line 2, column 2 (table): \"register\" is no table: expected holding, input, coil or "
     "discrete"},
    {"a reference of another table", "name,table,address\nt,input,40001\n",
     "line 2, column 3 (address): \"40001\" is a reference of holding registers: expected one "
     "of input registers or a hexadecimal address"},
    {"an address that is none", "name,table,address\nt,holding,12G45\n",
     "line 2, column 3 (address): \"12G45\" is not an address"},
    {"an unknown type", "name,table,address,type\nt,holding,0,f31\n",
     "line 2, column 4 (type): \"f31\" is no type: expected u16, s16"},
    {"text without its length", "name,table,address,type\nt,holding,0,text\n",
     "line 2, column 4 (type): text takes its length in characters: expected text:1..text:250"},
    {"text too long for a request", "name,table,address,type\nt,holding,0,text:251\n",
     "line 2, column 4 (type): text takes its length in characters: expected text:1..text:250"},
    {"a type for a coil", "name,table,address,type\nt,coil,0,u16\n",
     "line 2, column 4 (type): \"u16\" is no type of coils: expected bit or nothing"},
    {"a 32-bit order for a 64-bit type", "name,table,address,type,order\nt,holding,0,u64,CDAB\n",
     "line 2, column 5 (order): \"CDAB\" is no order of u64: expected ABCDEFGH, GHEFCDAB, "
     "BADCFEHG or HGFEDCBA"},
    {"an order for a coil", "name,table,address,order\nt,coil,0,BA\n",
     "line 2, column 4 (order): \"BA\": coils take no order"},
    {"a scale of 0", "name,table,address,scale\nt,holding,0,0\n",
     "line 2, column 4 (scale): \"0\" is no scale: expected a decimal number other than 0"},
    {"a scale for text", "name,table,address,type,scale\nt,holding,0,text:2,2\n",
     "line 2, column 5 (scale): text:2 takes no scale"},
    {"a decimal comma", "name,table,address,scale\nt,holding,0,\"0,1\"\n",
     "line 2, column 4 (scale): \"0,1\" is no scale"},
    {"an unknown access", "name,table,address,access\nt,holding,0,ro\n",
     "line 2, column 4 (access): \"ro\" is no access: expected r, w or rw"},
    {"writing an input register", "name,table,address,access\nt,input,0,rw\n",
     "line 2, column 4 (access): \"rw\": input registers cannot be written, expected r"},
    {"a name twice", "name,table,address\nt,holding,0\nt,holding,1\n",
     "line 3, column 1 (name): \"t\" is the name of line 2 too: expected a name of its own"},
    {"a name with a space", "name,table,address\nflow temp,holding,0\n",
     "line 2, column 1 (name): \"flow temp\" is no name"},
    {"a long field is cut where it is repeated",
     "name,table,address\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx y,holding,0\n",
     "line 2, column 1 (name): \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is no name"},
    {"a name like an option", "name,table,address\n-t,holding,0\n",
     "line 2, column 1 (name): \"-t\" is no name"},
    {"past address FFFF", "name,table,address,type\nt,holding,FFFE,u64\n",
     "line 2, column 3 (address): the point runs past address FFFF"},
    {"an open quote", "name,table,address,description\nt,holding,0,\"open\n",
     "line 2, column 4: a quoted field ends with a \" on its own line"},
    {"a quote inside a field", "name,table,address,description\nt,holding,0,6\"\n",
     "line 2, column 4: a \" only around a whole field"},
    {"a value the type cannot hold", "name,table,address,type,value\nt,holding,0,u16,70000\n",
     "line 2, column 5 (value): \"70000\" is out of the u16 range"},
    {"a value off the scale's steps", "name,table,address,scale,value\nt,holding,0,0.1,1.25\n",
     "line 2, column 5 (value): \"1.25\" is not a whole step of 0.1"},
    {"a coil value", "name,table,address,value\nt,coil,0,on\n",
     "line 2, column 4 (value): \"on\" is no bit: expected 0 or 1"},
};

TEST(RegisterMap, AMalformedMapIsRefusedAtItsLineAndColumn) {
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseMap(c.csv);
        ASSERT_TRUE(std::holds_alternative<MapError>(parsed));
        const std::string text = MapErrorText(std::get<MapError>(parsed));
        // Compares just the start of the message, as long as the expected text, so a row may stop
        // before a long list of choices ends, as the one for "f31" does. A message shorter than
        // expected still fails.
        EXPECT_EQ(text.substr(0, std::string(c.error).size()), c.error);
    }
}

} // namespace
} // namespace values
