// ravelin-cli against a libmodbus slave: the same commands, values and exit statuses from a
// peer that shares no code with Ravelin or plcsim.
#include "tests/cli/cli_run.h"
#include "tests/support/libmodbus_slave.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace cli_test {
namespace {

// Runs ravelin-cli as a process against a libmodbus slave and checks both ends: the exit status
// and JSON line the cli gives back, and the registers and coils the slave then holds. Cli() puts
// the fixed options before a test's command, Only() takes the single JSON object out of the
// output, and Values() reduces it to integers to compare. GoogleTest builds a new fixture for each
// test, so each starts with its own slave and sees no writes of another.
class CliOnLibmodbus : public ::testing::Test {
protected:
    CliResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "-a", "3", "-p", slave_.devicePath()});
        return RunCli(args);
    }
    // A helper that returns a value cannot use ASSERT, so a wrong line count is only recorded
    // here; the empty object for no output lets the caller's checks fail instead of indexing an
    // empty vector.
    QJsonObject Only(const CliResult& r) {
        const std::vector<QJsonObject> lines = JsonLines(r.out);
        EXPECT_EQ(lines.size(), 1u) << r.out << r.err;
        return lines.empty() ? QJsonObject() : lines[0];
    }
    static std::vector<int> Values(const QJsonObject& o) {
        std::vector<int> values;
        for (const QJsonValue& v : o["values"].toArray())
            values.push_back(v["value"].toInt());
        return values;
    }

    // Station 3 must agree with the "-a 3" in Cli() and with the first byte of the raw frame
    // below.
    LibmodbusSlave slave_{3};
};

TEST_F(CliOnLibmodbus, ReadsEachTable) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<int> values;
    };
    // The expected values follow from the address: holding register a starts as 0x3000 + a, input
    // register a as 0x4000 + a, coil a is ON when a % 4 is 0 and input a when a % 5 is 0. Inputs 3
    // to 6 thus read 0, 0, 1, 0. An empty list means that only the count of 100 is checked.
    const Case cases[] = {
        {"holding registers", {"read-registers", "0x10", "3"}, {0x3010, 0x3011, 0x3012}},
        {"input registers", {"read-input-registers", "5", "2"}, {0x4005, 0x4006}},
        {"coils", {"read-coils", "0", "9"}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"discrete inputs", {"read-inputs", "3", "4"}, {0, 0, 1, 0}},
        {"the largest register read", {"read-registers", "0", "100"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        const QJsonObject o = Only(r);
        EXPECT_EQ(o["status"].toString(), "correct");
        if (!c.values.empty())
            EXPECT_EQ(Values(o), c.values);
        else
            EXPECT_EQ(o["values"].toArray().size(), 100);
    }
}

TEST_F(CliOnLibmodbus, WritesLandInItsTables) {
    EXPECT_EQ(Cli({"write-register", "7", "BEEF"}).status, 0);
    EXPECT_EQ(slave_.holding(7), 0xBEEF);
    // Address and values are hexadecimal with or without 0x: "20" is 0x20 and "333" is 0x333.
    EXPECT_EQ(Cli({"write-registers", "20", "0x1,0x22,333"}).status, 0);
    EXPECT_EQ(slave_.holding(0x20), 0x1);
    EXPECT_EQ(slave_.holding(0x21), 0x22);
    EXPECT_EQ(slave_.holding(0x22), 0x333);
    // Coil 1 starts OFF and coil 0 ON, so each of these two writes has to flip a state to pass.
    EXPECT_EQ(Cli({"write-coil", "1", "on"}).status, 0);
    EXPECT_TRUE(slave_.coil(1));
    EXPECT_EQ(Cli({"write-coil", "0", "off"}).status, 0);
    EXPECT_FALSE(slave_.coil(0));
    EXPECT_EQ(Cli({"write-coils", "8", "1,1,0"}).status, 0);
    EXPECT_TRUE(slave_.coil(8));
    EXPECT_TRUE(slave_.coil(9));
    EXPECT_FALSE(slave_.coil(10));
}

// Functions 22 and 23 and a raw frame, as a peer of its own judges them: libmodbus's
// modbus_reply masks and reads/writes its registers.
TEST_F(CliOnLibmodbus, MaskWriteReadWriteAndRawReachItsRegisters) {
    EXPECT_EQ(Cli({"mask-write", "7", "F0F0", "0505"}).status, 0);
    // (0x3007 AND 0xF0F0) OR (0x0505 AND NOT 0xF0F0)
    EXPECT_EQ(slave_.holding(7), 0x3505);
    // The write to 0x11 and 0x12 comes before the read of 0x10 to 0x12, so the reply holds one old
    // value and both new ones.
    const CliResult r = Cli({"read-write", "0x10", "3", "0x11", "AAAA,BBBB"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Values(Only(r)), (std::vector<int>{0x3010, 0xAAAA, 0xBBBB}));
    EXPECT_EQ(slave_.holding(0x12), 0xBBBB);
    // The frame names its station: no -a.
    const CliResult raw = RunCli({"--json", "-p", slave_.devicePath(), "raw", "03", "03", "00",
                                  "20", "00", "02"});
    EXPECT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(Values(Only(raw)), (std::vector<int>{0x3020, 0x3021}));
    const CliResult past = Cli({"mask-write", "0x64", "0", "0"});
    EXPECT_EQ(past.status, 1) << "past its 100 registers";
    EXPECT_EQ(Only(past)["exception"].toObject()["code"].toInt(), 2);
}

TEST_F(CliOnLibmodbus, BitReadsOfTheWholeRangeAndFunction15) {
    struct Case {
        const char* command;
        int divisor; // bit a is ON when a % divisor == 0
    };
    for (const Case c : {Case{"read-coils", 4}, Case{"read-inputs", 5}}) {
        SCOPED_TRACE(c.command);
        const CliResult r = Cli({c.command, "0", "2000"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<int> values = Values(Only(r));
        // Has to stop the test on a short reply, as the loop indexes up to 1999.
        ASSERT_EQ(values.size(), 2000u);
        for (int a = 0; a < 2000; ++a)
            ASSERT_EQ(values[a], a % c.divisor == 0 ? 1 : 0) << a;
    }
    const CliResult past = Cli({"read-coils", "1", "2000"});
    EXPECT_EQ(past.status, 1) << "2000 bits from 1 run past the table";
    EXPECT_EQ(Only(past)["exception"].toObject()["code"].toInt(), 2);

    // The inverse of the starting pattern, so every one of the 1968 coils has to change; they fill
    // 246 data bytes, the most function 15 takes.
    std::string states;
    for (int a = 0; a < 1968; ++a)
        states += std::string(a ? "," : "") + (a % 4 == 0 ? "0" : "1");
    const CliResult written = Cli({"write-coils", "0", states});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(Only(written)["status"].toString(), "correct");
    for (const int a : {0, 1, 4, 1966, 1967})
        EXPECT_EQ(slave_.coil(a), a % 4 != 0) << a;
    // Coil 1968 starts ON, as 1968 % 4 is 0, while the written pattern carried on would have
    // turned it OFF.
    EXPECT_TRUE(slave_.coil(1968)) << "the coil past the write keeps its state";
}

TEST_F(CliOnLibmodbus, AnAddressPastItsTablesIsAnException) {
    // 0x60 is 96, so ten registers would reach 105, past the last one at 99: the whole read is
    // refused, though its first four exist.
    const CliResult r = Cli({"read-registers", "0x60", "10"});
    EXPECT_EQ(r.status, 1);
    const QJsonObject o = Only(r);
    EXPECT_EQ(o["status"].toString(), "exception");
    EXPECT_EQ(o["exception"]["code"].toInt(), 2);
    EXPECT_EQ(o["exception"]["name"].toString(), "illegal data address");
    EXPECT_EQ(o["verdict"].toString(), "Function returns an Error Code!");
}

TEST_F(CliOnLibmodbus, ABroadcastReadGetsNoAnswer) {
    // libmodbus answers no request to slave 0: Read PLC Address finds nobody here.
    const CliResult r = Cli({"-w", "300", "read-plc-address"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Only(r)["status"].toString(), "no_response");
}

} // namespace
} // namespace cli_test
