// A map's points on the line: which a read names, the requests covering them, each point's
// words in a reply, writes refused for read-only points, and limits in the unit.
#include "tests/support/named_rows.h"
#include "values/map_reads.h"

#include <gtest/gtest.h>

namespace values {
namespace {

// 50 neighbouring u16 points, a u64, a text, a command register and two coils.
std::string Csv() {
    std::string csv = "name,table,address,type,order,scale,unit,access\n";
    // References 40001 to 40050 become wire addresses 0 to 49, without a gap. The scale of 0.1
    // makes a register holding 234 read as 23.4.
    for (int i = 0; i < 50; ++i)
        csv += "p" + std::to_string(i) + ",holding," + std::to_string(40001 + i) + ",u16,,0.1,V,\n";
    // These points sit apart from p0..p49 on purpose: energy starts at 0x100, well past address
    // 49, so it needs a read of its own. The coils leave the type column empty.
    csv += "energy,holding,0x100,u64,GHEFCDAB,,Wh,r\n"
           "name,input,30001,text:6,,,,\n"
           "command,holding,0x200,u16,,,,w\n"
           "pump,coil,coil:1,,,,,\n"
           "fan,coil,coil:2,,,,,\n"
           "level,input,30010,f32,CDAB,,m,\n";
    return csv;
}

// Parsed once, on first use, and kept until the program ends, so the Point pointers the tests take
// from it stay valid. If the CSV were refused, std::get would throw here and fail the test that
// asked first.
const RegisterMap& Map() {
    static const RegisterMap map = std::get<RegisterMap>(ParseMap(Csv()));
    return map;
}

std::vector<std::string> Names(const std::vector<const Point*>& points) {
    std::vector<std::string> names;
    for (const Point* p : points)
        names.push_back(p->name);
    return names;
}

TEST(MapReads, FiftyNeighboursAreOneRequestAndEachPointItsWords) {
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.push_back("p" + std::to_string(i));
    const auto points = std::get<std::vector<const Point*>>(PointsToRead(Map(), names));
    const auto reads = ReadsOf(points);
    ASSERT_EQ(reads.size(), 1u) << "the least number of requests 125 registers allow";
    EXPECT_EQ(reads[0].address, 0);
    EXPECT_EQ(reads[0].count, 50u);
    std::vector<std::uint16_t> reply;
    // Register i holds 100 + i, different for each point, so a point given its neighbour's word
    // would show. For p23 that is 123, which prints as 12.3: 10 + 23 / 10 before the point and 23
    // % 10 after it.
    for (std::uint16_t i = 0; i < 50; ++i)
        reply.push_back(static_cast<std::uint16_t>(100 + i));
    for (int i = 0; i < 50; ++i) {
        const Point& p = *points[static_cast<std::size_t>(i)];
        SCOPED_TRACE(p.name);
        // The whole reply goes in each time; WordsIn has to pick the point's own word from where
        // the point lies in the read.
        const auto words = WordsIn(p, reads[0], reply);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(PointText(p, words), std::to_string(10 + i / 10) + "." + std::to_string(i % 10));
    }
}

TEST(MapReads, ReadAloneIsEveryReadablePointInMapOrder) {
    // An empty list of names asks for the whole map, not for nothing.
    const auto points = std::get<std::vector<const Point*>>(PointsToRead(Map(), {}));
    // 50 numbered points, then energy, name, pump, fan and level. The write-only command is left
    // out without an error here, though naming it is refused.
    EXPECT_EQ(points.size(), 55u) << "all but the write-only command";
    EXPECT_EQ(points[50]->name, "energy");
    const auto reads = ReadsOf(points);
    // Both input points share a table, but text:6 fills registers 0 to 2 and level starts at 9, so
    // the gap keeps them in separate reads.
    ASSERT_EQ(reads.size(), 5u) << "coils; the text; the float apart from it; p0..p49; energy";
    EXPECT_EQ(reads[0].table, Table::Coils);
    EXPECT_EQ(reads[0].count, 2u);
}

TEST(MapReads, NamesThatReadNothingAreRefused) {
    // One unknown name refuses the whole request, even though p1 beside it could be read.
    const std::vector<std::string> unknown = {"p1", "nothing"};
    EXPECT_EQ(std::get<std::string>(PointsToRead(Map(), unknown)),
              "no point \"nothing\" in the map");
    const std::vector<std::string> writeOnly = {"command"};
    EXPECT_EQ(std::get<std::string>(PointsToRead(Map(), writeOnly)),
              "\"command\" is write-only (access w)");
    // Differs from the map's order, where p3 comes first and pump stands before fan, so a result
    // sorted by the map would fail.
    const std::vector<std::string> order = {"fan", "p3", "pump"};
    EXPECT_EQ(Names(std::get<std::vector<const Point*>>(PointsToRead(Map(), order))), order)
        << "in the order asked";
}

TEST(MapReads, WordsOfAShortReplyAreNone) {
    const Point& energy = *Map().Find("energy");
    // The read promises four registers, as a u64 needs, and the reply holds three. The answer must
    // be no words at all, not the three that came.
    const PlannedRead read{Table::HoldingRegisters, 0x100, 4, {0}};
    const std::uint16_t three[] = {1, 2, 3};
    EXPECT_TRUE(WordsIn(energy, read, three).empty());
}

struct WriteCase {
    const char* name;
    const char* point;
    const char* value;
    // The alternative held also picks the branch the test takes: words mean the write must be
    // planned, a string means it must be refused with exactly that text.
    std::variant<std::vector<std::uint16_t>, std::string> result; // words, or the refusal
};

// For p2 the written value is divided by its scale of 0.1: 23.4 gives 234, 23.45 would give 234.5,
// which no register holds, and 6553.6 gives 65536, one above the u16 range.
const WriteCase kWrites[] = {
    {"scaled back", "p2", "23.4", std::vector<std::uint16_t>{234}},
    {"a write-only register", "command", "7", std::vector<std::uint16_t>{7}},
    {"a coil", "pump", "1", std::vector<std::uint16_t>{1}},
    {"a read-only register", "energy", "1", "\"energy\" is read-only (access r)"},
    {"an input register", "level", "1", "\"level\" is read-only (input registers)"},
    {"off the scale's steps", "p2", "23.45", "\"23.45\" is not a whole step of 0.1"},
    {"beyond u16 when scaled back", "p2", "6553.6", "\"6553.6\" is out of the u16 range"},
};

TEST(MapReads, WritesSendTheRegistersOfTheValueOrAreRefused) {
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        const auto got = WriteOf(*Map().Find(c.point), c.value);
        if (const auto* words = std::get_if<std::vector<std::uint16_t>>(&c.result)) {
            // The message after << is evaluated only when the assertion fails, and then `got` does
            // hold the refusal string, so this std::get does not throw.
            ASSERT_TRUE(std::holds_alternative<PlannedWrite>(got)) << std::get<std::string>(got);
            EXPECT_EQ(std::get<PlannedWrite>(got).words, *words);
            EXPECT_EQ(std::get<PlannedWrite>(got).address, Map().Find(c.point)->address);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(got));
            EXPECT_EQ(std::get<std::string>(got), std::get<std::string>(c.result));
        }
    }
}

struct LimitCase {
    const char* name;
    const char* point;
    const char* limit;
    std::vector<std::uint16_t> words;
    bool within;
};

// Words are as they come from the line. The float 0.1 is 0x3DCCCCCD, and as level is in CDAB order
// its low word 0xCCCD stands first. One step above the limit of p0 is 216, or 21.6 against 21.5.
const LimitCase kLimits[] = {
    {"a scaled value at its limit (215 x 0.1 is 21.5)", "p0", "21.5", {215}, true},
    {"one step above", "p0", "20..21.5", {216}, false},
    {"an f32 equal to the float of its limit", "level", "0.1", {0xCCCD, 0x3DCC}, true},
    {"an f32 NaN is within nothing", "level", "-1e300..1e300", {0x0000, 0x7FC0}, false},
    {"a text limit is the text", "name", "AB", {0x4142, 0x0000, 0x0000}, true},
    {"another text", "name", "AB", {0x4143, 0x0000, 0x0000}, false},
    {"a coil", "pump", "1", {1}, true},
};

TEST(MapReads, LimitsInThePointsUnit) {
    for (const LimitCase& c : kLimits) {
        SCOPED_TRACE(c.name);
        const Point& p = *Map().Find(c.point);
        // The point decides how the limit is read: "AB" is a good limit for the text point, while
        // a word such as "warm" is refused for the numeric p0.
        const auto limit = ParseUnitLimit(c.limit, p);
        ASSERT_TRUE(limit);
        EXPECT_EQ(WithinUnit(*limit, p, c.words), c.within);
    }
    EXPECT_FALSE(ParseUnitLimit("5..1", *Map().Find("p0"))) << "max below min";
    EXPECT_FALSE(ParseUnitLimit("warm", *Map().Find("p0")));
}

} // namespace
} // namespace values
