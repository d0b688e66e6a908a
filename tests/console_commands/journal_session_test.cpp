// A session of the real console on a pseudo-terminal leaves a journal: every line read
// back with Qt's JSON parser, in order, with the console's own texts.
#include "hex/response_text.h"
#include "journal/journal.h"
#include "res/resource.h"
#include "tests/console_commands/console_fixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <cstring>

namespace {

// Drives the console through opens, commands, late bytes and closes on a pseudo-terminal, then
// parses the day's journal file and compares its lines with what was sent and shown. The fixture
// points XDG_STATE_HOME at a temporary folder before the journal's place is chosen, so dayFile()
// leads to what the running test wrote. Most checks go by line index, so the order of the steps in
// a test is the order expected in the file. ReadJournal records a failure for a line that does not
// parse but still adds it, which keeps the later indexes in step.
std::vector<QJsonObject> ReadJournal(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<QJsonObject> lines;
    const QByteArray all = file.readAll();
    EXPECT_TRUE(all.isEmpty() || all.endsWith('\n')) << "the last line is whole";
    for (const QByteArray& line : all.split('\n')) {
        // The newline that ends the file leaves one empty piece after the split: "a\nb\n" gives
        // "a", "b" and "". An empty file gives a single empty piece, so the result is an empty
        // vector.
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        lines.push_back(doc.object());
    }
    return lines;
}

// Receives the URL the console asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, given as the text "open", so the class needs
    // Q_OBJECT and the name here must match the one given to setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

class JournalSession : public ConsoleTest {
protected:
    // Members are built in the order they are declared, so the folder exists and the environment
    // is set by the time ChoosePlace runs. RAVELIN_JOURNAL is given no value, which keeps a
    // setting of the user's own out of the test. The dialog belongs to the base class and is
    // already there to take the journal's pointer.
    JournalSession()
        : stateHome_("XDG_STATE_HOME", state_.path().toStdString()),
          journalEnv_("RAVELIN_JOURNAL", std::nullopt),
          // COM2 leads nowhere: opening it is a port error.
          com2_("RAVELIN_COM2", state_.filePath("no-such-tty").toStdString()),
          journal_(journal::ChoosePlace(false, std::nullopt), "console") {
        dlg_.setJournal(&journal_);
    }

    QString dayFile() const {
        // The file is looked up by the local date, while the time inside each line is UTC; near
        // midnight the two can name different days.
        const QDate today = QDate::currentDate();
        const std::chrono::year_month_day day{
            std::chrono::year{today.year()},
            std::chrono::month{static_cast<unsigned>(today.month())},
            std::chrono::day{static_cast<unsigned>(today.day())}};
        return QString::fromStdString(
            journal::DayFilePath(state_.filePath("ravelin").toStdString(), day));
    }

    // Keep this first and journal_ last: the variables below take their paths from this folder,
    // and the journal chooses its place from them. Destruction runs the other way, so the folder
    // is removed after the journal is gone.
    QTemporaryDir state_;
    ravelin_test::ScopedEnv stateHome_;
    ravelin_test::ScopedEnv journalEnv_;
    ravelin_test::ScopedEnv com2_;
    journal::Journal journal_;
};

TEST_F(JournalSession, EveryStepIsALineAParserReads) {
    // Item 1 is COM2, whose variable names a path that does not exist. The message box is kept to
    // be compared with the journal's first line; then item 0 goes back to COM1, the pty.
    selectItem(IDC_PORT, 1);
    click(IDC_OPEN_PORT);
    ASSERT_EQ(boxes_.size(), 1u) << "COM2 cannot be opened";
    const std::string portError = boxes_.front();
    selectItem(IDC_PORT, 0);
    openPort();

    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    const Bytes write = Frame("01 06 00 00 12 34 84 BD");
    // The reply's function byte is 0x86, the request's 0x06 with the top bit set, which marks a
    // Modbus exception; the byte after it, 02, is the code expected in the journal.
    ASSERT_EQ(exchange(IDC_WRITE_REGISTER, write.size(), WithTestCrc(Frame("01 86 02"))), write);
    // The empty reply means the peer stays silent, so the command runs into its timeout. That
    // leaves a finished transaction for the late bytes below to follow.
    const Bytes readPlc = WithTestCrc(Frame("00 03 4D 00 00 01"));
    ASSERT_EQ(exchange(IDC_READ_PLC_ADDR, readPlc.size(), {}), readPlc);
    ASSERT_EQ(text(IDC_INFO), "Error! No Respond!\r\n");
    // The device answers after the wait.
    const std::string before = text(IDC_RESPONSE);
    pty().writeMaster(WithTestCrc(Frame("00 03 02 00 07")));
    // The Response has to change before the port is closed; otherwise the close could come before
    // the console has read the late bytes, and their line would be missing.
    waitForResponseChange(before);
    ASSERT_NE(text(IDC_RESPONSE), before);
    click(IDC_CLOSE_PORT);

    const auto lines = ReadJournal(dayFile());
    // One refused open, one open, three transactions, one late line and one close make seven. The
    // assertion stops the test here if the count is off, before any line is indexed.
    ASSERT_EQ(lines.size(), 7u);
    const QString device = QString::fromStdString(pty().slavePath());

    EXPECT_EQ(lines[0]["port"].toString(), "COM2");
    EXPECT_EQ(lines[0]["error"].toString().toStdString(), portError)
        << "the serial component's own message";

    EXPECT_EQ(lines[1]["event"].toString(), "open");
    EXPECT_EQ(lines[1]["port"].toString(), "COM1");
    EXPECT_EQ(lines[1]["device"].toString(), device);
    EXPECT_EQ(lines[1]["settings"].toString(), "9600,N,8,1");

    const QJsonObject& r = lines[2];
    EXPECT_EQ(r["source"].toString(), "console");
    EXPECT_EQ(r["command"].toString(), "Read register");
    EXPECT_EQ(r["port"].toString(), "COM1");
    EXPECT_EQ(r["device"].toString(), device);
    EXPECT_EQ(r["settings"].toString(), "9600,N,8,1");
    EXPECT_EQ(r["slave"].toInt(), 1);
    EXPECT_EQ(r["request"].toString(), "01 03 00 00 00 01 84 0A");
    EXPECT_EQ(r["response"].toString(), "01 03 02 AB CD 06 E1");
    EXPECT_EQ(r["verdict"].toString(), "Correct!");
    EXPECT_EQ(r["status"].toString(), "correct");
    EXPECT_TRUE(r["exception"].isNull());
    ASSERT_EQ(r["values"].toArray().size(), 1);
    EXPECT_EQ(r["values"][0]["shown"].toString(), QString::fromUtf8("R 0000 ：ABCD"));
    EXPECT_EQ(r["values"][0]["address"].toInt(), 0);
    // The two data bytes AB CD are one register, high byte first, so the value is the number
    // 0xABCD while "shown" holds the display's text for it.
    EXPECT_EQ(r["values"][0]["value"].toInt(), 0xABCD);

    const QJsonObject& w = lines[3];
    EXPECT_EQ(w["command"].toString(), "Write register");
    EXPECT_EQ(w["verdict"].toString(), "Function returns an Error Code!");
    EXPECT_EQ(w["status"].toString(), "exception");
    EXPECT_EQ(w["exception"]["code"].toInt(), 2);
    EXPECT_EQ(w["exception"]["name"].toString(), "illegal data address");
    EXPECT_TRUE(w["values"].toArray().isEmpty()) << "a write shows no values";

    const QJsonObject& n = lines[4];
    EXPECT_EQ(n["command"].toString(), "Read PLC Address");
    EXPECT_EQ(n["slave"].toInt(), 0) << "as sent: a broadcast";
    EXPECT_EQ(n["response"].toString(), "");
    EXPECT_EQ(n["verdict"].toString(), "Error! No Respond!");
    EXPECT_EQ(n["status"].toString(), "no_response");
    EXPECT_TRUE(n["values"].toArray().isEmpty());

    const QJsonObject& late = lines[5];
    // The late reply is five bytes and two of CRC. SpacedHex puts a space after each byte, giving
    // 7 * 3 = 21 characters, and cutting at 20 drops the last space, which the journal does not
    // write.
    EXPECT_EQ(late["late"].toString().toStdString(),
              SpacedHex(WithTestCrc(Frame("00 03 02 00 07"))).substr(0, 20));
    EXPECT_EQ(late["id"], n["id"]) << "tied to the transaction it came after";
    EXPECT_NE(r["id"], w["id"]);

    EXPECT_EQ(lines[6]["event"].toString(), "close");
    EXPECT_EQ(lines[6]["device"].toString(), device);

    for (const QJsonObject& line : lines) {
        const QDateTime time = QDateTime::fromString(line["time"].toString(), Qt::ISODateWithMs);
        EXPECT_TRUE(time.isValid() && time.timeSpec() == Qt::UTC)
            << line["time"].toString().toStdString();
        // The date takes 10 characters, "T" one, the time with milliseconds 12 and "Z" one: 24 in
        // all.
        EXPECT_EQ(line["time"].toString().size(), 24) << "milliseconds, Z";
    }
}

// A device that goes while the port is merely open: the message the console shows is a line.
// --rs485 on a pty, which refuses RS-485 mode and has no RTS: Information after Open says
// so below the device, the open line names the mode and "none", and the frames are as ever.
TEST_F(JournalSession, Rs485InForceIsSaidInInformationAndTheOpenLine) {
    // The mode is set before the open, since the note in Information and the fields of the open
    // line are both made for that open.
    dlg_.setRs485(Rs485Mode::RtsAfterSend);
    openPort();
    // The text comes from strerror rather than a literal, so the comparison follows the wording of
    // the C library in use.
    const std::string enotty = std::strerror(ENOTTY);
    EXPECT_EQ(text(IDC_INFO), "COM1 = " + pty().slavePath() + " (set by RAVELIN_COM1)\r\nCOM1 (" +
                                  pty().slavePath() + "): the driver has no RS-485 mode (" +
                                  enotty + "), and RTS cannot be switched either (" + enotty +
                                  "): nothing switches the RS-485 direction on this port\r\n");
    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    click(IDC_CLOSE_PORT);

    // The same port is opened again with the mode off, to show that the note and the "rs485" field
    // come from the mode and not from the pty.
    dlg_.setRs485(Rs485Mode::Off);
    openPort();
    EXPECT_EQ(text(IDC_INFO), "COM1 = " + pty().slavePath() + " (set by RAVELIN_COM1)\r\n");
    click(IDC_CLOSE_PORT);

    const auto lines = ReadJournal(dayFile());
    ASSERT_EQ(lines.size(), 5u) << "open, transaction, close, open, close";
    EXPECT_EQ(lines[0]["event"].toString(), "open");
    EXPECT_EQ(lines[0]["rs485"].toString(), "rts-after-send");
    EXPECT_EQ(lines[0]["rs485_by"].toString(), "none");
    EXPECT_EQ(lines[1]["request"].toString(), "01 03 00 00 00 01 84 0A");
    EXPECT_EQ(lines[3]["event"].toString(), "open");
    EXPECT_FALSE(lines[3].contains("rs485")) << "not asked for, not said";
}

// Nothing is sent and Close is not clicked: the console notices the hang-up by itself, shows one
// box, journals the same text as an error and then writes the close.
TEST_F(JournalSession, DeviceLostWhileIdleIsAnErrorLineThenTheClose) {
    openPort();
    const std::string device = pty().slavePath();
    pty().closeMaster();
    // The loss is noticed only while events are handled, so the test runs them until the console
    // has closed the port.
    ravelin_test::RunEventsUntil([this] { return !dlg_.comm().GetPortOpen(); });
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const auto lines = ReadJournal(dayFile());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"].toString(), "open");
    EXPECT_EQ(lines[1]["error"].toString().toStdString(), boxes.front());
    EXPECT_EQ(lines[1]["port"].toString(), "COM1");
    EXPECT_EQ(lines[2]["event"].toString(), "close");
    EXPECT_EQ(lines[2]["device"].toString().toStdString(), device);
}

// A device that keeps sending after the verdict: the journal keeps the late bytes the
// Response shows, and the rest is counted there, not written.
TEST_F(JournalSession, LateBytesPastWhatTheResponseShowsAreNotWritten) {
    openPort();
    constexpr std::size_t kChunk = 1000;
    constexpr std::size_t kChunks = 60; // well past what the Response shows
    // Each chunk waits for the Response to change before the next is written, so the console reads
    // as the test sends. In all 60 * 1000 = 60000 bytes go out, with no command before them.
    for (std::size_t k = 0; k < kChunks; ++k) {
        const std::string before = text(IDC_RESPONSE);
        pty().writeMaster(Bytes(kChunk, 0x5A));
        waitForResponseChange(before);
    }
    // The display can change after only part of a chunk has been read, so the last bytes are
    // waited for here before the journal is opened.
    ravelin_test::RunEventsUntil([this] { return pty().slaveQueued() == 0; });
    std::size_t lateBytes = 0;
    for (const QJsonObject& line : ReadJournal(dayFile()))
        if (line.contains("late"))
            lateBytes += static_cast<std::size_t>(line["late"].toString().split(' ').size());
    EXPECT_GT(lateBytes, 0u);
    // A byte takes three characters in the Response, two digits and a space, so a third of its
    // character limit is the most bytes it can show.
    EXPECT_LE(lateBytes, ResponseText::kShownChars / 3);
    EXPECT_NE(text(IDC_RESPONSE).find("more bytes not shown"), std::string::npos);
}

// The display turns the register's content 1 into "19200bps". The journal has to keep both, the
// text as "shown" and the raw 1 as "value", with the register's address 0x4D01.
TEST_F(JournalSession, ParameterReadsKeepTheWholeRegister) {
    openPort();
    const Bytes readBaud = WithTestCrc(Frame("01 03 4D 01 00 01"));
    ASSERT_EQ(exchange(IDC_READ_BAUD, readBaud.size(), WithTestCrc(Frame("01 03 02 00 01"))),
              readBaud);
    ASSERT_EQ(text(IDC_READ_DATA), "19200bps");
    const auto lines = ReadJournal(dayFile());
    ASSERT_EQ(lines.size(), 2u);
    const QJsonArray values = lines[1]["values"].toArray();
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0]["shown"].toString(), "19200bps");
    EXPECT_EQ(values[0]["address"].toInt(), 0x4D01);
    EXPECT_EQ(values[0]["value"].toInt(), 1);
}

TEST_F(JournalSession, OpenJournalFolderShowsTheStateFolderAndAboutStaysLast) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const QList<QAction*> actions = dlg_.window().systemMenu()->actions();
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions.back()->data().toInt(), CModbusTestDlg::IDM_ABOUTBOX);
    // The entry is found by its place, third from the end, so adding or moving an item near the
    // end of the menu breaks this test. The size check above keeps the index in range.
    QAction* entry = actions[actions.size() - 3];
    EXPECT_EQ(entry->text(), "Open journal folder");
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    // The handler is set for the whole process, so it is taken off before the checks that follow;
    // one that fails then leaves no handler behind for later tests.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(state_.filePath("ravelin")));
    EXPECT_TRUE(QDir(state_.filePath("ravelin")).exists()) << "made for the file manager";
}

// A parity the line cannot take ends "Open the serial port" after the port opened. The journal
// still has the close of the port before, the open at the settings the line keeps, then the
// refusal; bytes on the new connection belong to no earlier transaction.
TEST_F(JournalSession, ASettingRefusedAfterTheOpenFollowsItsOpenLine) {
    openPort();
    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    // Parity is read by the selected index, so typed text counts as no selection and the settings
    // text has no parity letter, which the serial control refuses.
    typeComboText(IDC_PARITY, "xx");
    click(IDC_OPEN_PORT);
    ASSERT_EQ(takeBoxes().size(), 1u) << "the refusal";
    ASSERT_TRUE(dlg_.comm().GetPortOpen());
    const std::string before = text(IDC_RESPONSE);
    // No command has run since the port was opened again, so these two bytes have no transaction
    // to be tied to, although one was finished on the connection before.
    pty().writeMaster(Frame("01 02"));
    waitForResponseChange(before);
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    click(IDC_CLOSE_PORT);

    const auto lines = ReadJournal(dayFile());
    std::vector<std::string> kinds;
    // A line is named by the first of these fields it has. Comparing the whole sequence at once
    // shows any missing or misplaced line in one message and makes the indexes below valid.
    for (const QJsonObject& line : lines)
        kinds.push_back(line.contains("event")     ? line["event"].toString().toStdString()
                        : line.contains("error")   ? std::string("error")
                        : line.contains("late")    ? std::string("late")
                        : line.contains("verdict") ? std::string("transaction")
                                                   : std::string("?"));
    const std::vector<std::string> expected = {"open",  "transaction", "close",       "open",
                                               "error", "late",        "transaction", "close"};
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(lines[3]["settings"].toString(), "9600,N,8,1") << "the settings the line kept";
    EXPECT_TRUE(lines[5]["id"].isNull()) << "late bytes on a new connection are no one's";
    EXPECT_EQ(lines[6]["settings"].toString(), lines[3]["settings"].toString());
}

// Where no program can show a folder, the console says where the journal is.
TEST_F(JournalSession, OpenJournalFolderWithoutALauncherShowsThePath) {
    // With PATH leading to an empty folder, no program that opens folders can be found through it.
    // This test sets no URL handler either, so the console has to fall back to its message box.
    QTemporaryDir emptyPath;
    ravelin_test::ScopedEnv path("PATH", emptyPath.path().toStdString());
    QAction* entry = nullptr;
    for (QAction* action : dlg_.window().systemMenu()->actions())
        if (action->data().toInt() == CModbusTestDlg::IDM_JOURNAL_FOLDER)
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "nothing visible happened";
    EXPECT_NE(boxes[0].find(state_.filePath("ravelin").toStdString()), std::string::npos)
        << boxes[0];
}

// This test uses the plain console fixture, so setJournal is not called here. XDG_STATE_HOME still
// points to an empty folder, where a journal written by mistake would show after an open and a
// full exchange.
TEST_F(ConsoleTest, WithoutAJournalTheEntryIsDisabledAndNothingIsWritten) {
    QTemporaryDir state;
    ravelin_test::ScopedEnv stateHome("XDG_STATE_HOME", state.path().toStdString());
    QAction* entry = nullptr;
    for (QAction* action : dlg_.window().systemMenu()->actions())
        if (action->data().toInt() == CModbusTestDlg::IDM_JOURNAL_FOLDER)
            entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
    openPort();
    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    EXPECT_TRUE(QDir(state.path()).isEmpty());
}

} // namespace

#include "journal_session_test.moc"
