// Line settings: what the line really gets, and every text it cannot take.
#include "link/line_settings.h"
#include "tests/serial/comm_fixture.h"
#include "tests/serial/termios_lock.h"
#include "tests/support/line_state.h"

namespace {

// One settings text and what the slave end must show after an open with it. The table has no
// column for data bits, so a row with 5 or 7 of them proves only that the text is taken.
struct Accepted {
    const char* name;
    const char* text;
    int baud;
    const char* parity; // "none", or what the pty keeps of the parity choice
    int stopBits;
};

// A pty keeps baud, stop bits and the odd/mark bits; it always frames 8 bits
// without parity, so data bits cannot be seen there. Rows follow each other on
// one pty, so each must undo what the row before it set.
const Accepted kAccepted[] = {
    {"start_up_default", "9600,N,8,1", 9600, "none", 1},
    {"odd_two_stop", "38400,O,8,2", 38400, "odd", 2},
    {"mark", "4800,M,8,1", 4800, "mark", 1},
    {"space", "1200,S,7,1", 1200, "space", 1},
    {"even_after_space", "19200,E,8,1", 19200, "none/even", 1},
    {"five_data_bits", "115200,N,5,2", 115200, "none", 2},
    {"lower_case_parity", "57600,o,8,1", 57600, "odd", 1},
    {"custom_rate_through_termios2", "250000,N,8,1", 250000, "none", 1},
};

class SettingsOnPty : public CommOnPty {};

// Each row goes through a whole open and close on the same pty, and SCOPED_TRACE puts the row's
// name into any failure, as the loop runs on past a failed expectation.
TEST_F(SettingsOnPty, AcceptedTextsReachTheLine) {
    for (const Accepted& row : kAccepted) {
        SCOPED_TRACE(row.name);
        OpenLikeConsole(row.text);
        const LineState line = ReadLineState(pty.slaveFd());
        EXPECT_EQ(line.baud, row.baud);
        // Rows without parity check the parity letter, the others the kind left in the odd and
        // mark bits. With both bits clear none and even look alike, hence "none/even" for
        // 19200,E,8,1.
        if (std::string(row.parity) == "none") {
            EXPECT_EQ(line.parity, 'N');
        } else {
            EXPECT_EQ(line.parityKind, row.parity);
        }
        EXPECT_EQ(line.stopBits, row.stopBits);
        comm.SetPortOpen(false);
    }
}

// The text is readable at once, before there is a line to hold it, and the later open must carry
// it over. Rate, parity and stop bits all differ from 9600,N,8,1, so a line opened with those
// values fails all three checks.
TEST_F(SettingsOnPty, SettingsGivenWhileClosedApplyAtOpen) {
    comm.SetCommPort(1);
    comm.SetSettings("2400,O,8,2");
    EXPECT_EQ(comm.GetSettings(), "2400,O,8,2");
    comm.SetPortOpen(true);
    const LineState line = ReadLineState(pty.slaveFd());
    EXPECT_EQ(line.baud, 2400);
    EXPECT_EQ(line.parityKind, "odd");
    EXPECT_EQ(line.stopBits, 2);
}

// A text with a wrong count of fields or an empty item is quoted whole; a bad value is quoted
// alone, so "9600,N,9,1" must give "9". The quotation marks are part of the search, which keeps
// that 9 from matching inside 9600.
struct Refused {
    const char* name;
    const char* text;
    const char* field;  // the message names the field ...
    const char* quoted; // ... and the text it could not take
};

// The search is for a part of the message, and "more than 4 fields" also contains "4 fields"; the
// five-field row therefore looks for the longer wording. The blank in " 9600" must come back in
// the quote, as nothing is trimmed.
const Refused kRefused[] = {
    {"empty_text", "", "4 fields", "\"\""},
    {"junk_text", "abc", "4 fields", "\"abc\""},
    {"three_fields", "9600,N,8", "4 fields", "\"9600,N,8\""},
    {"five_fields", "9600,N,8,1,1", "more than 4 fields", "\"9600,N,8,1,1\""},
    {"empty_baud_item", ",N,8,1", "baud rate is empty", "\",N,8,1\""},
    {"no_parity_selection", "9600,,8,1", "parity is empty", "\"9600,,8,1\""},
    {"empty_data_bits", "9600,N,,1", "data bits are empty", "\"9600,N,,1\""},
    {"empty_stop_bits", "9600,N,8,", "stop bits are empty", "\"9600,N,8,\""},
    {"baud_zero", "0,N,8,1", "baud rate", "\"0\""},
    {"baud_negative", "-1,N,8,1", "baud rate", "\"-1\""},
    {"baud_junk", "96x0,N,8,1", "baud rate", "\"96x0\""},
    {"baud_with_blank", " 9600,N,8,1", "baud rate", "\" 9600\""},
    {"baud_beyond_int", "99999999999,N,8,1", "baud rate", "\"99999999999\""},
    {"parity_unknown", "9600,X,8,1", "parity", "\"X\""},
    {"parity_word", "9600,EVEN,8,1", "parity", "\"EVEN\""},
    {"data_bits_nine", "9600,N,9,1", "data bits", "\"9\""},
    {"data_bits_four", "9600,N,4,1", "data bits", "\"4\""},
    {"stop_bits_three", "9600,N,8,3", "stop bits", "\"3\""},
    {"stop_bits_one_and_a_half", "9600,N,8,1.5", "stop bits", "\"1.5\""},
};

// The starting line has a rate and a stop bit count that no refused row asks for. If "9600,N,8,3"
// set its rate before its stop bits were refused, the line would read 9600 here.
TEST_F(SettingsOnPty, RefusedTextsNameFieldAndTextAndLeaveTheLineAsItWas) {
    OpenLikeConsole("19200,N,8,2");
    for (const Refused& row : kRefused) {
        SCOPED_TRACE(row.name);
        try {
            comm.SetSettings(row.text);
            // This failure is not fatal, so the state checks below still run for the row and the
            // remaining rows still get their turn.
            ADD_FAILURE() << "accepted";
        } catch (const SerialError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("COM1"), std::string::npos) << message;
            EXPECT_NE(message.find(row.field), std::string::npos) << message;
            EXPECT_NE(message.find(row.quoted), std::string::npos) << message;
        }
        // A refusal must leave three things alone: the open port, the text the control reports and
        // the line itself.
        EXPECT_TRUE(comm.GetPortOpen());
        EXPECT_EQ(comm.GetSettings(), "19200,N,8,2");
        EXPECT_EQ(Describe(ReadLineState(pty.slaveFd())), "19200,N,8,2");
    }
}

// The refusal has to come from SetSettings itself, with no port open to object. The two texts
// differ in stop bits alone, so the last check shows that the bad text was not stored.
TEST_F(SettingsOnPty, RefusedTextWhileClosedKeepsTheStoredSettings) {
    comm.SetSettings("4800,N,8,1");
    EXPECT_THROW(comm.SetSettings("4800,N,8,1.5"), SerialError);
    EXPECT_EQ(comm.GetSettings(), "4800,N,8,1");
}

// Values are normalized while reading: 0019200 becomes 19200 and s becomes S. Formatting starts
// from those values, so it returns "19200,S,6,2" and not the text as it was given.
TEST(LineSettingsParser, ReadsEveryFieldAsGiven) {
    const auto parsed = ParseLineSettings("0019200,s,6,2");
    // Fatal on purpose, since std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<LineSettings>(parsed));
    const auto& settings = std::get<LineSettings>(parsed);
    EXPECT_EQ(settings.baud, 19200);
    EXPECT_EQ(settings.parity, 'S');
    EXPECT_EQ(settings.dataBits, 6);
    EXPECT_EQ(settings.stopBits, 2);
    EXPECT_EQ(FormatLineSettings(settings), "19200,S,6,2");
}

// 2147483647 is the largest 32-bit int. One more must yield the std::string alternative, not a
// wrapped or clamped rate.
TEST(LineSettingsParser, LargestIntBaudIsAcceptedOneMoreIsNot) {
    EXPECT_TRUE(std::holds_alternative<LineSettings>(ParseLineSettings("2147483647,N,8,1")));
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseLineSettings("2147483648,N,8,1")));
}

} // namespace

namespace {

// A driver that keeps its rate whatever is asked: the control says so with the driver's value,
// and Settings, like the line, stay as they were.
TEST_F(SettingsOnPty, RateTheDriverKeepsIsRefusedAndSettingsStay) {
    // The line must stand at 4800 before it is locked, because the lock freezes what is there. The
    // new text then changes the rate alone, so the refusal can only be about the rate.
    OpenLikeConsole("4800,N,8,2");
    if (!LockBaudRate(pty.slaveFd()))
        GTEST_SKIP() << "locking a terminal's settings takes CAP_SYS_ADMIN";
    try {
        comm.SetSettings("19200,N,8,2");
        ADD_FAILURE() << "accepted";
    } catch (const SerialError& error) {
        EXPECT_EQ(std::string(error.what()), "COM1 (" + pty.slavePath() +
                                                 "): the port refuses baud rate \"19200\" (the "
                                                 "driver keeps 4800)");
    }
    // The expectations above do not end the test when they fail, so the lock is still lifted after
    // them.
    UnlockLine(pty.slaveFd());
    EXPECT_TRUE(comm.GetPortOpen());
    EXPECT_EQ(comm.GetSettings(), "4800,N,8,2");
    EXPECT_EQ(Describe(ReadLineState(pty.slaveFd())), "4800,N,8,2");
}

} // namespace
