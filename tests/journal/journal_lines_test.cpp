// Each kind of journal line, parsed back by Qt's JSON parser: keys, values and escaping.
#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "protocol/modbus_rtu.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using journal::Transaction;

// Builds single journal lines and reads them back with Qt's JSON parser, so that what is written
// is judged by an outside reader. ReadRegisters gives a complete good transaction, a test changes
// the fields it is about, a line function turns it into text, and Parse checks the framing before
// handing over the object. Parsing loses the order of keys and the exact bytes, so tests about
// those search the text itself. No state passes from one test to another.
constexpr const char* kTime = "2026-12-18T20:10:26.123Z";

// EXPECT and not ASSERT, since gtest's ASSERT can only return from a void function. A line that
// does not parse therefore gives an empty object and the test goes on: later failures may just
// follow from that.
QJsonObject Parse(const std::string& line) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n') << "a line ends the record";
    // The first newline must also be the last character. One inside a text has to come out
    // escaped, or a reader taking a record per line would cut it in two.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one record, one line";
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << line;
    return doc.object();
}

QStringList Keys(const std::string& line) {
    // The order of the text, which QJsonObject does not keep: the keys as written.
    QStringList keys;
    const QJsonObject object = Parse(line);
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << it.key();
    // Sorted so that the lists compare as sets of top-level keys; an expected list must be sorted
    // too, or written alphabetically.
    keys.sort();
    return keys;
}

// A read of one register at address 0 of slave 1 whose parts agree: the reply's data bytes 10 00
// are 0x1000, which is 4096 in values and 1000 in the shown text. Tests that change the response
// to an error also clear values, to keep the parts in step.
Transaction ReadRegisters() {
    Transaction t;
    t.command = "Read register";
    t.port = "COM1";
    t.device = "/dev/pts/3";
    t.settings = "9600,N,8,1";
    t.slave = 1;
    t.request = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    t.response = {0x01, 0x03, 0x02, 0x10, 0x00, 0xB5, 0x84};
    t.verdict = "Correct!";
    t.status = protocol::Status::Correct;
    // The literal is split before 1000 because a hex escape takes every hex digit that follows:
    // \x9A1000 would be one escape too large for a char.
    t.values = {{"R 0000 \xEF\xBC\x9A" "1000", 0, 4096}};
    return t;
}

TEST(JournalLines, TransactionCarriesEveryKey) {
    const std::string line = journal::TransactionLine(kTime, "console", "ab12-1", ReadRegisters());
    QStringList expected{"time",    "source",   "command", "port",   "device",
                         "settings", "slave",   "request", "response", "verdict",
                         "status",  "exception", "values", "id"};
    expected.sort();
    EXPECT_EQ(Keys(line), expected);
    const QJsonObject o = Parse(line);
    EXPECT_EQ(o["time"].toString(), QString(kTime));
    EXPECT_EQ(o["source"].toString(), "console");
    EXPECT_EQ(o["command"].toString(), "Read register");
    EXPECT_EQ(o["slave"].toInt(), 1);
    EXPECT_EQ(o["request"].toString(), "01 03 00 00 00 01 84 0A");
    EXPECT_EQ(o["response"].toString(), "01 03 02 10 00 B5 84");
    EXPECT_EQ(o["verdict"].toString(), "Correct!");
    EXPECT_EQ(o["status"].toString(), "correct");
    // Asks for a written null: for a missing key Qt gives Undefined, and isNull is false for that.
    EXPECT_TRUE(o["exception"].isNull());
    EXPECT_EQ(o["id"].toString(), "ab12-1");
    const QJsonArray values = o["values"].toArray();
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0]["shown"].toString(), QString::fromUtf8("R 0000 ：1000"));
    EXPECT_EQ(values[0]["address"].toInt(), 0);
    EXPECT_EQ(values[0]["value"].toInt(), 4096);
}

// Other stations' frames before the response, each as the hex the other fields show, and
// only when there were any.
// The values are written in place in the line: a full read, and texts that take more room
// escaped than the line was sized for, come out as each value's own JSON in turn.
TEST(JournalLines, ValuesWrittenInPlaceByteForByte) {
    Transaction t = ReadRegisters();
    t.values.clear();
    std::string expected = "\"values\":[";
    for (int k = 0; k < 125; ++k) {
        // JSON has no short escape for \x01, so the 40 control characters take six characters
        // each; with the quote and the backslash, 42 bytes become 244. This happens at k = 0, 25,
        // 50, 75 and 100, with short texts between, so a wrong offset after a long one shows in
        // the next value.
        const std::string shown = k % 25 == 0 ? std::string(40, '\x01') + "\"\\"
                                              : "R " + std::to_string(k) + " \xEF\xBC\x9A" + "7";
        // Odd k give -1000 down to -123000, which covers the sign and numbers wider than 16 bits;
        // even k give k itself.
        const std::int64_t value = k % 2 ? -k * 1000 : k;
        t.values.push_back({shown, k, value});
        expected += (k > 0 ? "," : "") + std::string("{\"shown\":") + journal::JsonString(shown) +
                    ",\"address\":" + std::to_string(k) + ",\"value\":" + std::to_string(value) +
                    "}";
    }
    // The comma is part of the match: none may follow the last value, and another key must follow
    // the list.
    expected += "],";
    const std::string line = journal::TransactionLine(kTime, "cli", "ab12-1", t);
    EXPECT_NE(line.find(expected), std::string::npos) << line;
    EXPECT_EQ(Parse(line)["values"].toArray().size(), 125);
}

TEST(JournalLines, FramesPassedOverAreListedBeforeTheVerdict) {
    Transaction t = ReadRegisters();
    t.passedOver = {{0x02, 0x03, 0x02, 0x00, 0x07, 0xBD, 0x86}, {0x02, 0x83, 0x02, 0x31, 0x30}};
    const std::string line = journal::TransactionLine(kTime, "cli", "x-1", t);
    const QJsonArray passed = Parse(line)["passed_over"].toArray();
    ASSERT_EQ(passed.size(), 2);
    EXPECT_EQ(passed[0].toString(), "02 03 02 00 07 BD 86");
    EXPECT_EQ(passed[1].toString(), "02 83 02 31 30");
    // A missing passed_over fails here too: find then gives npos, the largest size_t, which is
    // less than nothing.
    EXPECT_LT(line.find("\"passed_over\""), line.find("\"verdict\"")) << line;
    EXPECT_FALSE(Keys(journal::TransactionLine(kTime, "cli", "x-1", ReadRegisters()))
                     .contains("passed_over"));
}

TEST(JournalLines, TimeComesFirst) {
    const std::string line = journal::TransactionLine(kTime, "cli", "x-1", ReadRegisters());
    EXPECT_EQ(line.rfind("{\"time\":\"2026-12-18T20:10:26.123Z\",", 0), 0u) << line;
}

TEST(JournalLines, StatusAndExceptionByOutcome) {
    struct Case {
        const char* name;
        protocol::Status status;
        journal::Bytes response;
        const char* statusName;
        int code; // -1: exception is null
        const char* codeName;
    };
    // In a Modbus exception reply the second byte is the function code with its high bit set, 0x06
    // giving 0x86, and the third is the exception code. The status decides first: the CRC row has
    // a third byte 0x02 as well, yet gets null. Then the length counts: 01 86 ends before the
    // code, so the status stays while the code is null.
    const Case cases[] = {
        {"exception reply names its code", protocol::Status::Exception, {0x01, 0x86, 0x02, 0xC3, 0xA1},
         "exception", 2, "illegal data address"},
        {"a code the standard does not name", protocol::Status::Exception, {0x01, 0x83, 0x07, 0x00, 0x00},
         "exception", 7, "unknown"},
        {"crc error has no exception", protocol::Status::CrcError, {0x01, 0x03, 0x02}, "crc_error", -1, ""},
        {"no response has no exception", protocol::Status::NoResponse, {}, "no_response", -1, ""},
        {"exception status on a cut reply has no code", protocol::Status::Exception, {0x01, 0x86},
         "exception", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction t = ReadRegisters();
        t.status = c.status;
        t.response = c.response;
        t.values.clear();
        const QJsonObject o = Parse(journal::TransactionLine(kTime, "console", "i-1", t));
        EXPECT_EQ(o["status"].toString(), QString(c.statusName));
        if (c.code < 0) {
            EXPECT_TRUE(o["exception"].isNull());
        } else {
            EXPECT_EQ(o["exception"]["code"].toInt(), c.code);
            EXPECT_EQ(o["exception"]["name"].toString(), QString(c.codeName));
        }
        EXPECT_TRUE(o["values"].toArray().isEmpty());
    }
}

TEST(JournalLines, TextsAnyParserReads) {
    struct Case {
        const char* name;
        std::string text;
        QString read;
    };
    // Each byte that is not valid UTF-8 becomes one U+FFFD: the cut E4 BD gives two, ED A0 80
    // gives three, and the a and z around a bad byte survive. The NUL row passes its length, as a
    // C string would end after the a.
    const Case cases[] = {
        {"quotes and backslashes", "say \"x\" \\ y", QStringLiteral("say \"x\" \\ y")},
        {"line breaks of a verdict", "Correct!\r\n", QStringLiteral("Correct!\r\n")},
        {"control characters", std::string("a\x01" "b\x1f" "c\x7f", 6),
         QStringLiteral("a\x01" "b\x1f" "c\x7f")},
        {"a NUL byte", std::string("a\0b", 3), QString(QChar(u'a')) + QChar(0) + QChar(u'b')},
        {"Chinese text", "关于", QStringLiteral("关于")},
        {"a four-byte character", "\xF0\x9F\x94\x8C", QString::fromUtf8("\xF0\x9F\x94\x8C")},
        {"a lone continuation byte", "a\x80z", QStringLiteral("a\uFFFDz")},
        {"a cut sequence at the end", "a\xE4\xBD", QStringLiteral("a\uFFFD\uFFFD")},
        {"an overlong slash", "\xC0\xAF", QStringLiteral("\uFFFD\uFFFD")},
        {"a surrogate half", "\xED\xA0\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction t = ReadRegisters();
        t.command = c.text;
        t.verdict = c.text;
        const QJsonObject o = Parse(journal::TransactionLine(kTime, "console", "i-1", t));
        EXPECT_EQ(o["command"].toString(), c.read);
        EXPECT_EQ(o["verdict"].toString(), c.read);
    }
}

TEST(JournalLines, LateErrorOpenClose) {
    const QJsonObject late = Parse(journal::LateLine(kTime, "ab12-3", {0x01, 0xFF}));
    // A late line names no source; its id ties it to the transaction, whose own line does.
    EXPECT_EQ(Keys(journal::LateLine(kTime, "ab12-3", {0x01})),
              (QStringList{"id", "late", "time"}));
    EXPECT_EQ(late["late"].toString(), "01 FF");
    EXPECT_EQ(late["id"].toString(), "ab12-3");
    EXPECT_TRUE(Parse(journal::LateLine(kTime, "", {0x01}))["id"].isNull())
        << "bytes before any transaction belong to none";

    const QJsonObject error = Parse(journal::ErrorLine(
        kTime, "console", "COM2", "/dev/ttyUSB0", "COM2 (/dev/ttyUSB0): Permission denied"));
    EXPECT_EQ(error["error"].toString(), "COM2 (/dev/ttyUSB0): Permission denied");
    EXPECT_EQ(error["port"].toString(), "COM2");
    EXPECT_EQ(error["device"].toString(), "/dev/ttyUSB0");
    EXPECT_EQ(error["source"].toString(), "console");

    const QJsonObject open =
        Parse(journal::OpenLine(kTime, "cli", "COM1", "/dev/pts/3", "19200,E,8,1"));
    EXPECT_EQ(open["event"].toString(), "open");
    EXPECT_EQ(open["settings"].toString(), "19200,E,8,1");
    EXPECT_EQ(open["source"].toString(), "cli");
    const QJsonObject close = Parse(journal::CloseLine(kTime, "console", "COM1", "/dev/pts/3"));
    EXPECT_EQ(close["event"].toString(), "close");
    EXPECT_EQ(close["device"].toString(), "/dev/pts/3");
}

// Two upper-case digits a byte, padded with a zero, one space between bytes and none at the ends.
// The request, response, late and passed_over texts expected above have this form.
TEST(JournalLines, HexTextIsTheConsolesForm) {
    EXPECT_EQ(journal::HexText({}), "");
    EXPECT_EQ(journal::HexText({0x00}), "00");
    EXPECT_EQ(journal::HexText({0xAB, 0x0C, 0xFF}), "AB 0C FF");
}

} // namespace
