// Every type and order, --find, references and register maps, end to end: ravelin-cli against
// plcsim on its pseudo-terminal. The registers each value must give are written out by hand.
#include "tests/cli/cli_fixture.h"
#include "tests/support/named_rows.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>

namespace cli_test {
namespace {

// One row drives a write, a raw read and a typed read of the same registers. The registers field
// is compared as exact output, one register to a line, so its newlines also tell how many
// registers the value fills.
struct TypedCase {
    const char* name;
    const char* type;
    const char* order;
    const char* value;     // written, and read back as
    const char* registers; // what plcsim holds from 0x10 (-q, hexadecimal)
};

// 72623859790382856 is 0x0102030405060708: its eight bytes all differ, so a misplaced byte shows.
// ABCDEFGH puts 0102 in the first register and GHEFCDAB puts 0708 there. The five letters of Hello
// fill two registers and half a third, whose other byte is 00.
const TypedCase kTyped[] = {
    {"u64 high word first", "u64", "ABCDEFGH", "72623859790382856", "0102\n0304\n0506\n0708\n"},
    {"u64 low word first", "u64", "GHEFCDAB", "72623859790382856", "0708\n0506\n0304\n0102\n"},
    {"u64 bytes swapped", "u64", "BADCFEHG", "72623859790382856", "0201\n0403\n0605\n0807\n"},
    {"u64 reversed, lower case", "u64", "hgfedcba", "72623859790382856",
     "0807\n0605\n0403\n0201\n"},
    {"s64 lowest", "s64", "ABCDEFGH", "-9223372036854775808", "8000\n0000\n0000\n0000\n"},
    {"f64 3.25", "f64", "ABCDEFGH", "3.25", "400A\n0000\n0000\n0000\n"},
    {"f64 -0 low word first", "f64", "GHEFCDAB", "-0", "0000\n0000\n0000\n8000\n"},
    {"f64 -inf reversed", "f64", "HGFEDCBA", "-inf", "0000\n0000\n0000\nF0FF\n"},
    {"f32 NaN", "f32", "CDAB", "nan", "0000\n7FC0\n"},
    {"u16 bytes swapped", "u16", "BA", "4660", "3412\n"},
    {"text high byte first", "text", "AB", "Hello", "4865\n6C6C\n6F00\n"},
    {"text bytes swapped", "text", "BA", "Hello", "6548\n6C6C\n006F\n"},
};

// The rows share one simulator and overwrite the same registers from 0x10, so each row must write
// successfully before its reads mean anything.
TEST_F(CliOnPlcsim, EveryTypeAndOrderWritesTheRegistersItNamesAndReadsBack) {
    Start({});
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(c.name);
        const CliResult w =
            Cli({"--type", c.type, "--order", c.order, "write-registers", "0x10", c.value});
        // Stops the whole test on a failed write, because the reads below would then show what the
        // row before left behind.
        ASSERT_EQ(w.status, 0) << w.err;
        // Four lines give 4 for a u64, two give 2 for an f32, and Hello gives 3.
        const auto registers =
            std::count(c.registers, c.registers + std::strlen(c.registers), '\n');
        // Read without a type, so the layout is checked independently of the decoding that the
        // second read uses. Otherwise a wrong order applied both ways would cancel out.
        EXPECT_EQ(Cli({"-q", "read-registers", "0x10", std::to_string(registers)}).out,
                  c.registers);
        // With a type the count is in values, not registers: 1 for a u64 that spans four
        // registers. For text it is in characters, so 5 for Hello, although that lies in three
        // registers.
        const std::string count = std::string(c.type) == "text" ? "5" : "1";
        const CliResult r =
            Cli({"-q", "--type", c.type, "--order", c.order, "read-registers", "0x10", count});
        // Compared as text, which a numeric comparison could not replace: -0 would equal 0, and
        // nan would not equal itself.
        EXPECT_EQ(r.out, std::string(c.value) + "\n") << r.err;
    }
}

TEST_F(CliOnPlcsim, TextShowsTrimmedAndJsonKeepsEveryCharacter) {
    Start({});
    ASSERT_EQ(Cli({"--type", "text", "write-registers", "0x10", "OK  "}).status, 0);
    // The four characters before this fill 0x10 and 0x11. Zeroing 0x12 makes the six characters
    // read below end in two spaces and two NULs, so both kinds of padding are tested.
    ASSERT_EQ(Cli({"write-register", "0x12", "0"}).status, 0);
    EXPECT_EQ(Cli({"-q", "--type", "text", "read-registers", "0x10", "6"}).out, "OK\n");
    const auto json =
        JsonLines(Cli({"--json", "--type", "text", "read-registers", "0x10", "6"}).out);
    ASSERT_EQ(json.size(), 1u);
    const QJsonObject value = json[0]["values"].toArray()[0].toObject();
    EXPECT_EQ(value["value"].toString(), "OK");
    // The length 6 is needed: without it the conversion would stop at the first NUL and lose the
    // two that the raw field must keep.
    EXPECT_EQ(value["raw"].toString(), QString::fromUtf8("OK  \0\0", 6));
}

struct FindCase {
    const char* type;
    const char* value;
};

// Writes each value in each of the four orders of its width, then searches for it by value alone.
// The type and order written must come back on the first line of output, whatever other matches
// follow.
TEST_F(CliOnPlcsim, FindNamesTheOrderEachValueWasWrittenInFirst) {
    Start({});
    int rows = 0;
    int right = 0;
    for (const FindCase& c :
         {FindCase{"f32", "3.25"}, FindCase{"u32", "305419896"}, FindCase{"s32", "-305419896"},
          FindCase{"f64", "-1234.5"}, FindCase{"u64", "72623859790382856"}}) {
        // The last digit of the type name tells the width: f64 and u64 end in 4 and take
        // eight-letter orders, the 32-bit types end in 2 and take four-letter ones.
        const bool wide = std::string(c.type).back() == '4';
        for (const char* order :
             wide ? std::vector<const char*>{"ABCDEFGH", "GHEFCDAB", "BADCFEHG", "HGFEDCBA"}
                  : std::vector<const char*>{"ABCD", "CDAB", "BADC", "DCBA"}) {
            SCOPED_TRACE(std::string(c.type) + " " + order);
            // Registers after a 32-bit value that no wider type reads as the same number.
            ASSERT_EQ(Cli({"write-registers", "0x10", "9A5C,71E3,9A5C,71E3"}).status, 0);
            ASSERT_EQ(Cli({"--type", c.type, "--order", order, "write-registers", "0x10", c.value})
                          .status,
                      0);
            const CliResult r = Cli({"-q", "read-registers", "0x10", "--find", c.value});
            ++rows;
            EXPECT_EQ(r.status, 0) << r.err;
            const std::string first = r.out.substr(0, r.out.find('\n'));
            EXPECT_EQ(first, std::string(c.type) + " " + order + ": " + c.value);
            // Repeats the check above as a tally. EXPECT_EQ does not end the test, so the final
            // comparison shows how many rows were right, not just that one failed.
            right += first == std::string(c.type) + " " + order + ": " + c.value;
        }
    }
    EXPECT_EQ(right, rows) << "the right order for every row";
}

TEST_F(CliOnPlcsim, FindSaysWhenNoTypeAndOrderGivesTheValue) {
    Start({});
    const CliResult r = Cli({"read-registers", "0x10", "--find", "3.25"});
    EXPECT_EQ(r.status, 5);
    // With no count given, the search asks for four registers, enough for a 64-bit value. The
    // escapes are the UTF-8 bytes of a full-width colon, and the literal is split after them
    // because a hexadecimal escape would otherwise take in the digits that follow.
    EXPECT_EQ(r.out, "request:  " + Hex("01 03 00 10 00 04") + "\n" +
                         "response: " + Hex("01 03 08 10 10 10 11 10 12 10 13") + "\nCorrect!\n" +
                         "R 0010 \xEF\xBC\x9A"
                         "1010\nR 0011 \xEF\xBC\x9A"
                         "1011\n"
                         "R 0012 \xEF\xBC\x9A"
                         "1012\nR 0013 \xEF\xBC\x9A"
                         "1013\n"
                         "no type and order reads as 3.25\n");
    const auto json = JsonLines(Cli({"--json", "read-registers", "0x10", "--find", "4112"}).out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["find"].toString(), "4112");
    const QJsonObject first = json[0]["matches"].toArray()[0].toObject();
    EXPECT_EQ(first["type"].toString(), "u16") << "0x1010 is 4112";
    // Both bytes of 0x1010 are equal, so BA would read 4112 as well; the plain order has to be
    // listed first.
    EXPECT_EQ(first["order"].toString(), "AB");
    EXPECT_TRUE(first["exact"].toBool());
}

struct ReferenceCase {
    const char* name;
    std::vector<std::string> args;
    const char* first;   // the line before the request
    const char* request; // without its CRC
};

// References count from 1 within their table and wire addresses from 0: 40017 less 40001 is 16, or
// 0x0010, and 10004 less 10001 is 3. The leading digit or the prefix names the table, and the text
// before the equals sign stays as typed, COIL:2 included.
const ReferenceCase kReferences[] = {
    {"holding register 40017", {"read-registers", "40017"}, "40017 = 0x0010", "01 03 00 10 00 01"},
    {"six digits", {"read-registers", "400017", "2"}, "400017 = 0x0010", "01 03 00 10 00 02"},
    {"an input register", {"read-input-registers", "30001"}, "30001 = 0x0000", "01 04 00 00 00 01"},
    {"a discrete input", {"read-inputs", "10004", "3"}, "10004 = 0x0003", "01 02 00 03 00 03"},
    {"a coil", {"read-coils", "coil:1"}, "coil:1 = 0x0000", "01 01 00 00 00 01"},
    {"a coil write", {"write-coil", "COIL:2", "on"}, "COIL:2 = 0x0001", "01 05 00 01 FF 00"},
    {"a register write", {"write-register", "40001", "7"}, "40001 = 0x0000", "01 06 00 00 00 07"},
};

TEST_F(CliOnPlcsim, ReferencesReachTheirWireAddressShownBesideThem) {
    Start({});
    for (const ReferenceCase& c : kReferences) {
        SCOPED_TRACE(c.name);
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first);
        EXPECT_NE(r.out.find("request:  " + Hex(c.request) + "\n"), std::string::npos) << r.out;
    }
    std::vector<std::string> json = {"--json"};
    json.insert(json.end(), kReferences[0].args.begin(), kReferences[0].args.end());
    EXPECT_EQ(JsonLines(Cli(json).out).at(0)["reference"].toString(), "40017");
    // A bare 10 is taken as a wire address, so the output starts with the request itself.
    EXPECT_EQ(Cli({"read-registers", "10"}).out.substr(0, 9), "request: ")
        << "a hexadecimal address has no reference line";
}

// A map file of the test's own, in a folder removed with it.
class CliMap : public CliOnPlcsim {
protected:
    // The temporary stream closes at the end of its statement, so the file is complete before a
    // program opens the path. A second call in the same test would replace the first map.
    std::string MapFile(const std::string& csv) {
        const std::string path = dir_.filePath("map.csv").toStdString();
        std::ofstream(path) << csv;
        return path;
    }
    QTemporaryDir dir_;
};

// 50 neighbouring points with their values, a u64 and a read-only point.
std::string FiftyPoints() {
    // The values follow from the index: v13 is 13.3, held as 133 at scale 0.1. The addresses 40001
    // to 40050 are wire addresses 0 to 49, without a gap.
    std::string csv = "name,table,address,type,order,scale,offset,unit,access,description,value\n";
    for (int i = 0; i < 50; ++i)
        csv += "v" + std::to_string(i) + ",holding," + std::to_string(40001 + i) +
               ",s16,,0.1,,V,,," + std::to_string(i) + "." + std::to_string(i % 10) + "\n";
    // Placed at 0x100 so that it cannot share a request with the others: from 0 to 0x103 is 260
    // registers, more than the 125 one read may ask for.
    csv += "energy,holding,0x100,u64,GHEFCDAB,,,Wh,r,,123456789012\n";
    return csv;
}

int Requests(const std::string& log) {
    int n = 0;
    // Stepping one past each match keeps the search from finding the same one again; npos ends the
    // loop.
    for (std::size_t at = 0; (at = log.find("rx ", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

TEST_F(CliMap, FiftyNeighboursAreReadInOneRequestEachValueRight) {
    const std::string map = MapFile(FiftyPoints());
    Start({"--map", map}, true);
    std::vector<std::string> args = {"--map", map, "-q", "read"};
    for (int i = 0; i < 50; ++i)
        args.push_back("v" + std::to_string(i));
    const CliResult r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += std::to_string(i) + "." + std::to_string(i % 10) + "\n";
    // The values must come in the order the names were given, one to a line.
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(Requests(Log()), 1) << "the least number of requests 125 registers allow";
}

TEST_F(CliMap, ReadAloneIsEveryPointAsNameValueUnit) {
    const std::string map = MapFile(FiftyPoints());
    Start({"--map", map});
    const CliResult r = Cli({"--map", map, "read"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nv0 = 0.0 V\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nv49 = 49.9 V\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nenergy = 123456789012 Wh\n"), std::string::npos) << r.out;
    // Each verdict ends in an exclamation mark, so two of them mean one request for the fifty
    // neighbours and one for energy.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '!'), 2) << "two requests, two verdicts";
}

TEST_F(CliMap, WritesScaleBackAndReadOnlyPointsAreRefusedWithNothingSent) {
    const std::string map = MapFile(FiftyPoints());
    Start({"--map", map}, true);
    const CliResult w = Cli({"--map", map, "write", "v7", "-12.5"});
    ASSERT_EQ(w.status, 0) << w.err;
    // -12.5 divided by the scale 0.1 is -125, which is FF83 as a 16-bit two's complement number,
    // written to address 7.
    EXPECT_NE(w.out.find("request:  " + Hex("01 06 00 07 FF 83") + "\n"), std::string::npos)
        << "-125 tenths";
    EXPECT_EQ(Cli({"--map", map, "-q", "read", "v7"}).out, "-12.5\n");
    const int before = Requests(Log());
    ASSERT_EQ(before, 2) << "the write and the read";
    // 0.05 is half a step of the scale, and 4000 would be 40000 in the register, above the s16
    // limit of 32767. In the read that also names a missing point, the valid v1 must not be sent
    // for either.
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"write", "energy", "1"}, "write: \"energy\" is read-only (access r), nothing sent"},
             {{"write", "v1", "0.05"}, "write: \"0.05\" is not a whole step of 0.1, nothing sent"},
             {{"write", "v1", "4000"}, "write: \"4000\" is out of the s16 range, nothing sent"},
             {{"write", "nothing", "1"}, "write: no point \"nothing\" in"},
             {{"read", "v1", "nothing"}, "read: no point \"nothing\" in the map"},
             {{"--type", "u16", "read", "v1"}, "a map gives each point its type and order"},
             {{"--expect", "v9=1..2", "read", "v1"},
              "--expect: \"v9=1..2\" names no point read"}}) {
        SCOPED_TRACE(says);
        std::vector<std::string> all = {"--map", map};
        all.insert(all.end(), args.begin(), args.end());
        const CliResult r = Cli(all);
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
    // Compared with the count taken before the loop, since an error message alone would not prove
    // that the line stayed silent.
    EXPECT_EQ(Requests(Log()), before) << "nothing sent for any of them";
}

TEST_F(CliMap, AMalformedMapIsRefusedWithItsLineAndColumn) {
    Start({});
    const std::string map = MapFile("name,table,address,type\nt,holding,0,u16\nu,holding,1,f31\n");
    const CliResult r = Cli({"--map", map, "read"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(
        r.err.find("--map " + map + ": line 3, column 4 (type): \"f31\" is no type: expected u16"),
        std::string::npos)
        << r.err;
}

TEST_F(CliMap, LimitsPollsCsvAndJsonWorkOnNames) {
    const std::string map = MapFile(FiftyPoints());
    Start({"--map", map});
    const CliResult outside = Cli({"--map", map, "--expect", "v3=0..3", "read", "v2", "v3"});
    // v3 holds 3.3, above its limit of 3, and that alone sets the status; v2 is read without a
    // limit.
    EXPECT_EQ(outside.status, 5);
    EXPECT_NE(outside.out.find("\nv3 = 3.3 V outside 0..3\n"), std::string::npos) << outside.out;
    const CliResult csv =
        Cli({"--map", map, "--csv", "--poll", "10", "--count", "2", "read", "v1", "energy"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "time,station,status,v1 (V),energy (Wh)");
    // One header and two polls make three lines.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3);
    EXPECT_NE(csv.out.find(",1,correct,1.1,123456789012\n"), std::string::npos) << csv.out;
    const auto json = JsonLines(Cli({"--map", map, "--json", "read", "v2"}).out);
    ASSERT_EQ(json.size(), 1u);
    const QJsonObject point = json[0]["points"].toArray()[0].toObject();
    EXPECT_EQ(point["name"].toString(), "v2");
    EXPECT_EQ(point["value"].toDouble(), 2.2);
    EXPECT_EQ(point["unit"].toString(), "V");
    EXPECT_EQ(json[0]["transactions"].toArray().size(), 1);
}

TEST_F(CliMap, TheJournalKeepsNamesAndValuesInTheirUnits) {
    const std::string map = MapFile(FiftyPoints());
    Start({"--map", map});
    const QString path = dir_.filePath("journal.jsonl");
    ASSERT_EQ(Cli({"--journal", path.toStdString(), "--map", map, "read", "v4", "energy"}).status,
              0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<QJsonObject> reads;
    // Journal lines without points are passed over, so the count below covers only the reads.
    for (const QJsonObject& line : JsonLines(file.readAll().toStdString()))
        if (line.contains("points"))
            reads.push_back(line);
    ASSERT_EQ(reads.size(), 2u) << "two requests, each with its points";
    const QJsonObject v4 = reads[0]["points"].toArray()[0].toObject();
    EXPECT_EQ(v4["name"].toString(), "v4");
    EXPECT_EQ(v4["value"].toDouble(), 4.4);
    // A whole number this size is below 2 to the 53rd, so a JSON double holds it exactly and
    // equality is a fair test.
    EXPECT_EQ(reads[1]["points"].toArray()[0].toObject()["value"].toDouble(), 123456789012.0);
}

} // namespace
} // namespace cli_test
