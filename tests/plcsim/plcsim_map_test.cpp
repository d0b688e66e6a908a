// plcsim --map: the map's points hold their value column in their own type, order and scale,
// addresses no point covers and writes of read-only points get exception 02, a malformed map
// is refused with its line and column, and an independent master (mbpoll) reads the same.
#include "plcsim_fixture.h"
#include "tests/support/frame_text.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace plcsim_test {
namespace {

// A map file in TMPDIR, removed again.
class MapFile {
public:
    // If no file can be created the constructor does not throw; path() stays empty, so check it
    // before handing it to --map.
    explicit MapFile(const std::string& csv) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/plcsim-map-XXXXXX";
        // mkstemp replaces the X's inside the string itself, so `pattern` holds the real name only
        // after this call.
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            path_ = pattern;
            ::close(fd);
            // The temporary stream is flushed and closed at the end of this statement, so the
            // whole map is on disk before plcsim is started with it.
            std::ofstream(path_) << csv;
        }
    }
    ~MapFile() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    // The destructor deletes the file, so a copy would remove it while the other object still
    // names it.
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The values are in their unit; the registers they must give are written out in the tests.
constexpr const char* kMap =
    "name,table,address,type,order,scale,offset,unit,access,description,value\n"
    "temp,holding,0x10,s16,,0.1,,C,r,flow,-20.5\n"
    "energy,holding,0x11,u64,GHEFCDAB,,,Wh,,,72623859790382856\n"
    "pressure,input,30001,f32,CDAB,,,bar,,,3.25\n"
    "serial,holding,0x20,text:6,,,,,,,AB12\n"
    "spare,holding,0x23,u16,,,,,,,\n"
    "pump,coil,coil:1,,,,,,,,1\n"
    "valve,coil,coil:2,,,,,,,,0\n"
    "alarm,discrete,10003,bit,,,,,,,1\n";

// googletest builds a new fixture for each test, so each one gets a map file of its own.
class PlcsimMap : public PlcsimTest {
protected:
    void StartMap() {
        ASSERT_FALSE(map_.path().empty());
        Start({"--map", map_.path()});
    }
    // `expected` counts the whole reply with its CRC: a register read gives 5 bytes plus 2 per
    // register, so five registers make 15; an exception is 5 bytes and a single write's echo 8.
    Bytes Reply(const std::string& withoutCrc, std::size_t expected) {
        return sim_->Exchange(WithTestCrc(Frame(withoutCrc)), expected);
    }
    MapFile map_{kMap};
};

TEST_F(PlcsimMap, PointsHoldTheirValuesInTheirTypeOrderAndScale) {
    StartMap();
    // -20.5 in tenths is -205 (FF33); the u64 bytes 01..08 low word first; "AB12" and a NUL pair.
    EXPECT_EQ(Reply("01 03 00 10 00 05", 15),
              WithTestCrc(Frame("01 03 0A FF 33 07 08 05 06 03 04 01 02")));
    // serial's text:6 fills registers 0x20 to 0x22, and the fourth register read is spare at 0x23.
    EXPECT_EQ(Reply("01 03 00 20 00 04", 13),
              WithTestCrc(Frame("01 03 08 41 42 31 32 00 00 00 00")))
        << "a point without a value holds 0";
    // Reference 30001 is address 0 on the wire. 3.25 as f32 is 0x40500000, and CDAB sends its low
    // word first: 0000, then 4050.
    EXPECT_EQ(Reply("01 04 00 00 00 02", 9), WithTestCrc(Frame("01 04 04 00 00 40 50")));
    // coil:1 and coil:2 are addresses 0 and 1: pump sets bit 0 and valve leaves bit 1 clear,
    // giving 01.
    EXPECT_EQ(Reply("01 01 00 00 00 02", 6), WithTestCrc(Frame("01 01 01 01")));
    // In the same way 10003 is discrete input address 2.
    EXPECT_EQ(Reply("01 02 00 02 00 01", 6), WithTestCrc(Frame("01 02 01 01")));
}

struct RefusedCase {
    const char* name;
    const char* request;
};

// The holding points cover 0x10 to 0x14 and 0x20 to 0x23, the input point 0 and 1, the coils 0 and
// 1. A single uncovered register refuses the whole read: six registers from 0x10 reach 0x15, and
// twelve from 0x14 run through 0x15 to 0x1F.
const RefusedCase kRefused[] = {
    {"a read one register past a point", "01 03 00 10 00 06"},
    {"a read where no point is", "01 03 00 30 00 01"},
    {"a read over the gap between points", "01 03 00 14 00 0C"},
    {"an input register no point covers", "01 04 00 02 00 01"},
    {"a coil no point covers", "01 01 00 02 00 01"},
    {"a write of a read-only point", "01 06 00 10 00 01"},
    {"a write of several registers over a read-only one", "01 10 00 0F 00 02 04 00 01 00 02"},
};

TEST_F(PlcsimMap, WhatTheMapDoesNotServeGetsException02) {
    StartMap();
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        const Bytes request = Frame(c.request);
        // An exception reply carries the request's function code with the top bit set, so 0x03
        // comes back as 0x83 and 0x10 as 0x90.
        const Bytes expected =
            WithTestCrc({0x01, static_cast<std::uint8_t>(request[1] | 0x80), 0x02});
        EXPECT_EQ(Reply(c.request, 5), expected);
    }
    // Register 0x10 is a mapped point, so the quantity is all that is wrong here.
    EXPECT_EQ(Reply("01 03 00 10 00 00", 5), WithTestCrc(Frame("01 83 03")))
        << "a quantity of 0 is exception 03 before any address";
}

TEST_F(PlcsimMap, WritablePointsAndTheParameterRegistersAreServed) {
    StartMap();
    // spare leaves its access column empty, which makes it writable, unlike temp with its "r"; the
    // read after it shows that the value was kept.
    EXPECT_EQ(Reply("01 06 00 23 12 34", 8), WithTestCrc(Frame("01 06 00 23 12 34")));
    EXPECT_EQ(Reply("01 03 00 23 00 01", 7), WithTestCrc(Frame("01 03 02 12 34")));
    EXPECT_EQ(Reply("01 05 00 01 FF 00", 8), WithTestCrc(Frame("01 05 00 01 FF 00")));
    // Registers 0x4D00 and 0x4D01 are in no row of the map and are still answered: station address
    // 1, baud-rate code 0.
    EXPECT_EQ(Reply("01 03 4D 00 00 02", 9), WithTestCrc(Frame("01 03 04 00 01 00 00")))
        << "the station address and baud-rate code stay the device's own";
}

TEST(PlcsimMapFile, AMalformedMapIsRefusedWithItsLineAndColumn) {
    const MapFile bad("name,table,address,type\nok,holding,0,u16\nt,holding,1,f31\n");
    ASSERT_FALSE(bad.path().empty());
    // The shell appends plcsim's exit status to the captured text, so the message and the status
    // can both be checked in one string.
    const std::string out =
        CommandOutput(std::string(PLCSIM_PATH) + " --map " + bad.path() + " 2>&1; echo exit $?");
    EXPECT_NE(out.find("--map " + bad.path() +
                       ": line 3, column 4 (type): \"f31\" is no type: expected u16"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("exit 64"), std::string::npos) << out;
    EXPECT_EQ(out.find("RAVELIN_COM1"), std::string::npos) << "nothing served";
    const std::string missing = CommandOutput(std::string(PLCSIM_PATH) + " --map " + bad.path() +
                                              ".none 2>&1; echo exit $?");
    EXPECT_NE(missing.find("cannot be read"), std::string::npos) << missing;
    EXPECT_NE(missing.find("exit 64"), std::string::npos) << missing;
}

TEST(PlcsimMapFile, AnIndependentMasterReadsTheMapServed) {
    if (std::system("command -v mbpoll >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mbpoll is not installed";
    // Declared before `sim` so that it is destroyed after it, and the file outlasts the process
    // object using it.
    const MapFile map(kMap);
    PlcsimProcess sim({"--map", map.path()}, false, false);
    ASSERT_TRUE(sim.Started()) << sim.Error();
    // 0-based references from 0x10: temp (FF33) and energy's first two registers.
    const std::string out = CommandOutput("mbpoll -m rtu -b 9600 -P none -a 1 -0 -r 16 -c 3 "
                                          "-t 4:hex -1 -o 1 " +
                                          sim.devicePath() + " 2>&1");
    // mbpoll prints each register by itself, so energy's low word 0708 must stand at 17 and the
    // next word, 0506, at 18.
    EXPECT_NE(out.find("[16]: \t0xFF33"), std::string::npos) << out;
    EXPECT_NE(out.find("[17]: \t0x0708"), std::string::npos) << out;
    EXPECT_NE(out.find("[18]: \t0x0506"), std::string::npos) << out;
}

} // namespace
} // namespace plcsim_test
