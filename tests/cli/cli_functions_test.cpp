// ravelin-cli's functions beyond the console's against plcsim: mask-write, read-write and
// diagnose with their effect on plcsim's data, identify across "more follows", raw frames of
// functions Ravelin knows and of functions it does not, and the refusals that send nothing.
#include "tests/cli/cli_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace cli_test {
namespace {

// The text report's first three lines: request, response, verdict.
std::string Exchanged(const std::string& request, const std::string& response,
                      const char* verdict) {
    return "request:  " + request + "\nresponse: " + response + "\n" + verdict + "\n";
}

using CliFunctions = CliOnPlcsim;

TEST_F(CliFunctions, MaskWriteReadWriteAndDiagnoseAnswerAndChangeTheData) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* request;  // without its CRC
        const char* response; // without its CRC
        std::vector<std::string> readBack; // then this read ...
        const char* value;                 // ... shows this
    };
    const Case cases[] = {
        // (0x1010 AND 0x00F2) OR (0x0025 AND NOT 0x00F2)
        {"mask-write", {"mask-write", "10", "00F2", "0025"}, "01 16 00 10 00 F2 00 25",
         "01 16 00 10 00 F2 00 25", {"read-registers", "10"}, "R 0010 ：0015"},
        // A reference is shown beside its wire address: "40018 = 0x0011".
        {"mask-write by reference", {"mask-write", "40018", "0", "FFFF"},
         "01 16 00 11 00 00 FF FF", "01 16 00 11 00 00 FF FF", {"read-registers", "11"},
         "R 0011 ：FFFF"},
        {"read-write reads what was there", {"read-write", "0", "2", "20", "1,2,3"},
         "01 17 00 00 00 02 00 20 00 03 06 00 01 00 02 00 03", "01 17 04 10 00 10 01",
         {"read-registers", "22"}, "R 0022 ：0003"},
        {"read-write writes before it reads", {"read-write", "30", "1", "30", "ABCD"},
         "01 17 00 30 00 01 00 30 00 01 02 AB CD", "01 17 02 AB CD", {}, "R 0030 ：ABCD"},
        {"diagnose", {"diagnose"}, "01 08 00 00 12 34", "01 08 00 00 12 34", {}, nullptr},
        {"diagnose with data", {"diagnose", "--data", "01 02 0304"}, "01 08 00 00 01 02 03 04",
         "01 08 00 00 01 02 03 04", {}, nullptr},
    };
    Start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(Exchanged(Hex(c.request), Hex(c.response), "Correct!")),
                  std::string::npos)
            << r.out;
        if (!c.readBack.empty()) {
            const CliResult back = Cli(c.readBack);
            EXPECT_NE(back.out.find(c.value), std::string::npos) << back.out;
        } else if (c.value != nullptr) {
            EXPECT_NE(r.out.find(c.value), std::string::npos) << r.out;
        }
    }
}

// plcsim puts N objects in a reply with --identity-per-reply N: identify asks again from the
// next object each time "more follows" says so, until every object of the level is there.
TEST_F(CliFunctions, IdentifyFollowsMoreFollowsAcrossRequests) {
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        const char* level;
        std::size_t requests;
        std::vector<std::string> objects; // "name: value"
    };
    const std::string revision = RAVELIN_VERSION;
    const std::vector<std::string> basic = {"vendor name: Ravelin", "product code: PLCSIM",
                                            "revision: " + revision};
    std::vector<std::string> regular = basic;
    regular.insert(regular.end(), {"product name: Ravelin plcsim", "model name: simulated controller"});
    std::vector<std::string> extended = regular;
    extended.insert(extended.end(), {"object 80: station address 1", "object 81: baud-rate code 0"});
    const Case cases[] = {
        {"basic in one reply", {}, "basic", 1, basic},
        {"basic one object a reply", {"--identity-per-reply", "1"}, "basic", 3, basic},
        {"regular two a reply", {"--identity-per-reply", "2"}, "regular", 3, regular},
        {"extended three a reply", {"--identity-per-reply", "3"}, "extended", 3, extended},
        {"extended one a reply", {"--identity-per-reply", "1"}, "extended", 7, extended},
        {"its own identity",
         {"--identity", "Acme Meters;EM-9;2.1b"},
         "basic", 1,
         {"vendor name: Acme Meters", "product code: EM-9", "revision: 2.1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.sim);
        const CliResult r = Cli({"--json", "identify", "--level", c.level});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<QJsonObject> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), c.requests) << r.out;
        std::vector<std::string> objects;
        int next = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const QJsonObject& line = lines[k];
            EXPECT_EQ(line["status"].toString(), "correct");
            // Each request asks from the object the reply before named.
            char asked[32];
            std::snprintf(asked, sizeof asked, "01 2B 0E %02X %02X", c.level[0] == 'b' ? 1
                                                                   : c.level[0] == 'r' ? 2 : 3,
                          next);
            EXPECT_EQ(line["request"].toString().toStdString(), Hex(asked));
            EXPECT_EQ(line["more_follows"].toBool(), k + 1 < lines.size());
            next = line["next_object"].toInt();
            for (const QJsonValue& o : line["objects"].toArray())
                objects.push_back(o["name"].toString().toStdString() + ": " +
                                  o["value"].toString().toStdString());
        }
        EXPECT_EQ(objects, c.objects);
        // The text and --quiet forms show the same objects.
        const CliResult quiet = Cli({"-q", "identify", "--level", c.level});
        std::string lines_;
        for (const std::string& o : c.objects)
            lines_ += o + "\n";
        EXPECT_EQ(quiet.out, lines_);
    }
}

TEST_F(CliFunctions, RawSendsAnyFrameAndDecodesWhatItKnows) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* request;  // as sent, CRC included
        const char* response; // as it came; "" for none
        const char* verdict;
        int status;
        const char* shown; // a line after the verdict; nullptr for none
    };
    const std::string read = Hex("01 03 00 00 00 02");
    const std::string identify = Hex("01 2B 0E 04 01");
    const Case cases[] = {
        {"a read Ravelin knows", {"raw", "01", "03", "00", "00", "00", "02"}, read.c_str(),
         "01 03 04 10 00 10 01 32 F3", "Correct!", 0, "R 0000 ：1000\nR 0001 ：1001\n"},
        {"bytes in one word", {"raw", "010300000002"}, read.c_str(),
         "01 03 04 10 00 10 01 32 F3", "Correct!", 0, "R 0001 ：1001\n"},
        {"as it stands, its own CRC good", {"raw", "--as-is", "01", "03", "00", "00", "00", "01", "84", "0A"},
         "01 03 00 00 00 01 84 0A", "01 03 02 10 00 B5 84", "Correct!", 0, "R 0000 ：1000\n"},
        {"device identification", {"raw", "01", "2B", "0E", "04", "01"}, identify.c_str(),
         nullptr, "Correct!", 0, "product code: PLCSIM\n"},
        {"a function Ravelin does not know", {"raw", "01", "11"}, "01 11 C0 2C", nullptr,
         "Correct!", 0, "not decoded: function 11 is not one Ravelin knows; its CRC is good\n"},
        {"a function the device does not know", {"raw", "01", "41", "00"}, "01 41 00 10 50",
         "01 C1 01 B0 50", "Function returns an Error Code!", 1, "exception 01: illegal function\n"},
        {"as it stands, its CRC bad", {"-w", "200", "raw", "--as-is", "01", "03", "00", "00", "00", "01", "00", "00"},
         "01 03 00 00 00 01 00 00", "", "Error! No Respond!", 3, nullptr},
    };
    Start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out.rfind(std::string("request:  ") + c.request + "\n", 0), 0u) << r.out;
        if (c.response != nullptr) {
            EXPECT_NE(r.out.find(std::string("response: ") + c.response + "\n"), std::string::npos)
                << r.out;
        }
        EXPECT_NE(r.out.find(std::string("\n") + c.verdict + "\n"), std::string::npos) << r.out;
        if (c.shown != nullptr) {
            EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        }
    }
}

// The reply of a raw frame is what came until the line fell silent: a device's reply longer
// than the frame's function would say is taken whole, its CRC checked over all of it.
TEST_F(CliFunctions, RawTakesTheReplyUntilTheLineFallsSilent) {
    Start({"--noise", "3"});
    const CliResult r = Cli({"--json", "-w", "5000", "raw", "01", "11"});
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    // Three bytes of noise, then the whole reply of 29 bytes: 32 in all, and no good CRC
    // over them.
    EXPECT_EQ(lines[0]["response"].toString().size(), 32u * 3 - 1) << r.out;
    EXPECT_EQ(lines[0]["status"].toString(), "crc_error");
    EXPECT_EQ(r.status, 2);
    // It ended at the silence after the reply, not at the end of the wait.
    EXPECT_LT(lines[0]["elapsed_ms"].toInt(), 4000) << r.out;
}

// On a line that echoes, the silence after the echo, before the device answers, does not end
// the wait: the reply after it is the one judged.
TEST_F(CliFunctions, RawOnAnEchoingLineWaitsPastTheEcho) {
    Start({"--echo", "--delay", "50"});
    const CliResult r = Cli({"--echo", "raw", "01", "41"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("echo:     01 41 C0 10\nresponse: 01 C1 01 B0 50\n"), std::string::npos)
        << r.out;
}

TEST_F(CliFunctions, RefusalsSendNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"raw", "1"}, "raw: 1 bytes; a frame takes 2..253 before its CRC"},
        {{"raw", "01", "zz"}, "raw: HEX \"zz\" is not bytes in hexadecimal"},
        {{"raw", "013"}, "raw: HEX \"013\" is not bytes in hexadecimal"},
        {{"-a", "2", "raw", "01", "11"}, "raw: the frame's first byte is its station"},
        {{"raw", "--as-is", "01"}, "raw: 1 bytes; a frame takes 2..255 with its CRC"},
        {{"--as-is", "read-registers", "0"}, "--as-is: for raw alone"},
        {{"--csv", "raw", "01", "11"}, "--csv: a raw frame's reply has no columns"},
        {{"--level", "basic", "read-registers", "0"}, "--level: for identify alone"},
        {{"identify", "--level", "full"}, "--level: \"full\" is not a level of identification"},
        {{"identify", "3"}, "identify takes no arguments (1 given"},
        {{"identify", "--poll", "100"}, "identify takes none of --type"},
        {{"diagnose", "--data", "xyz"}, "diagnose: --data \"xyz\" is not 1..250 bytes"},
        {{"diagnose", "--data", ""}, "diagnose: --data \"\" is not 1..250 bytes"},
        {{"--data", "12", "read-registers", "0"}, "--data: for diagnose alone"},
        {{"mask-write", "10", "10000", "0"}, "mask-write: AND \"10000\" is not a mask"},
        {{"mask-write", "10", "0", "x"}, "mask-write: OR \"x\" is not a mask"},
        {{"mask-write", "30001", "0", "0"}, "mask-write: ADDR 30001 is a reference of input"},
        {{"mask-write", "10", "0"}, "mask-write takes ADDR AND OR (2 given)"},
        {{"read-write", "0", "126", "0", "1"}, "read-write: COUNT \"126\" is not a count (decimal 1..125)"},
        {{"read-write", "0", "1", "0", "1,"}, "read-write: V1,V2,... \"1,\" is not a list of 1..121 values"},
        {{"read-write", "0", "1", "0", "10000"}, "read-write: value \"10000\" is not a register value"},
        {{"--type", "f32", "read-write", "0", "2", "0", "1"}, "--type: read-write has no register values"},
        {{"-a", "0", "mask-write", "10", "0", "0"}, "mask-write: changes every device on the line"},
    };
    Start({}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, 64) << r.out;
        EXPECT_EQ(r.err.rfind(std::string("ravelin-cli: ") + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        std::vector<std::string> json = c.args;
        json.insert(json.begin(), "--json");
        const std::vector<QJsonObject> lines = JsonLines(Cli(json).out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["status"].toString(), "usage_error");
    }
    EXPECT_EQ(Log(100).find("rx"), std::string::npos) << "nothing was sent";
}

// Each request of identify is a transaction of the journal, with the objects it brought.
TEST_F(CliFunctions, IdentifyJournalsEachRequest) {
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    Start({"--identity-per-reply", "2"});
    ASSERT_EQ(Cli({"--journal", path.toStdString(), "identify"}).status, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<QJsonObject> transactions;
    for (const QJsonObject& line : JsonLines(file.readAll().toStdString()))
        if (line["command"].toString() == "identify")
            transactions.push_back(line);
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[0]["request"].toString().toStdString(), Hex("01 2B 0E 01 00"));
    EXPECT_EQ(transactions[1]["request"].toString().toStdString(), Hex("01 2B 0E 01 02"));
    const QJsonArray values = transactions[1]["values"].toArray();
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0]["shown"].toString().toStdString(), "revision: " RAVELIN_VERSION);
}

} // namespace
} // namespace cli_test
