// ravelin --profile NAME: a saved setup's port, line settings and station fill the console's
// fields as a user would pick or type them, and Open takes them from there; what the console
// cannot show is refused with the file and the line.
#include "app/modbus_test_app.h"
#include "app/profile_start.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "dialog/qt/window.h"
#include "res/resource.h"
#include "tests/support/console_driver.h"
#include "tests/support/console_keys.h"
#include "tests/support/scoped_env.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

profiles::Profile Profile(const std::vector<std::pair<std::string, std::string>>& keys) {
    profiles::Profile p{"bench", 1, {}};
    int line = 1;
    for (const auto& [key, value] : keys)
        p.entries.push_back({key, value, ++line});
    return p;
}

// The tests create no file here. The path is handed over beside the keys so that a refusal can
// begin with it.
const std::string kPath = "/conf/profiles.ini";

TEST(ConsoleProfile, TheConsolesFieldsFromTheKeys) {
    // "type" and "map" have no check below; they are here because keys the console has no use for
    // must not turn the result into a refusal. The port is given in lower case and comes back as
    // COM3.
    const auto taken = ConsoleProfileFrom(Profile({{"port", "com3"},
                                                   {"settings", "19200,E,7,2"},
                                                   {"station", "9"},
                                                   {"wait", "300"},
                                                   {"type", "f32"},
                                                   {"map", "m.csv"},
                                                   {"echo", "yes"},
                                                   {"rs485", "rts-after-send"}}),
                                          kPath);
    // Stops the test before std::get would throw on the other alternative. The text after << is
    // evaluated only when the check fails, which is when the variant holds the message.
    ASSERT_TRUE(std::holds_alternative<ConsoleProfile>(taken)) << std::get<std::string>(taken);
    const ConsoleProfile& p = std::get<ConsoleProfile>(taken);
    EXPECT_EQ(p.fields.port, "COM3");
    EXPECT_EQ(p.fields.baud, "19200");
    // Parity is carried as a number, not as its letter: E gives 2 here, while O is 1 in the tests
    // of the window.
    EXPECT_EQ(p.fields.parity, 2);
    EXPECT_EQ(p.fields.dataBits, "7");
    EXPECT_EQ(p.fields.stopBits, "2");
    EXPECT_EQ(p.fields.plcAddr, 9);
    EXPECT_TRUE(p.echo);
    EXPECT_EQ(p.rs485, Rs485Mode::RtsAfterSend);
    EXPECT_EQ(p.waitMs, 300);
}

TEST(ConsoleProfile, WhatTheConsoleCannotShowIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        std::string key, value, said;
    };
    const std::string at = kPath + ": line 2: ";
    const Case cases[] = {
        {"a device path", "port", "/dev/ttyUSB0",
         at + "port \"/dev/ttyUSB0\": the console's port list takes COM names (COM1..COM255); "
              "RAVELIN_COMn=DEVICE makes COMn a device"},
        {"a parity the list lacks", "settings", "9600,M,8,1",
         at + "settings \"9600,M,8,1\": the console's parity list holds N, O and E"},
        {"settings the line cannot take", "settings", "9600,N,9,1", at + "settings \"9600,N,9,1\": "},
        {"a list of stations", "station", "1,3",
         at + "station \"1,3\": expected one station address (decimal 0..247)"},
        {"a station beyond 247", "station", "248",
         at + "station \"248\": expected one station address (decimal 0..247)"},
        {"echo", "echo", "1", at + "echo \"1\": expected yes or no"},
        {"rs485", "rs485", "on", at + "rs485"},
        {"a wait of none", "wait", "0",
         at + "wait \"0\": expected a wait in milliseconds (1..60000)"},
        {"a wait past a minute", "wait", "60001",
         at + "wait \"60001\": expected a wait in milliseconds (1..60000)"},
        {"a wait with its unit", "wait", "2s",
         at + "wait \"2s\": expected a wait in milliseconds (1..60000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One key at a time, so the message can only be about that key.
        const auto taken = ConsoleProfileFrom(Profile({{c.key, c.value}}), kPath);
        ASSERT_TRUE(std::holds_alternative<std::string>(taken));
        // rfind with position 0 tries a match at the start only, so this asks whether the message
        // begins with c.said. That lets the rows for "9600,N,9,1" and rs485 give just the
        // beginning and leave the rest of the wording open.
        EXPECT_EQ(std::get<std::string>(taken).rfind(c.said, 0), 0u) << std::get<std::string>(taken);
    }
}

// The command line with a private configuration folder, as the program reads it.
class ProfileStart : public ::testing::Test {
protected:
    // WriteOnly truncates, so a second call in the same test replaces the profiles instead of
    // adding to them. A failed ASSERT leaves only this helper; the calling test goes on.
    void Write(const std::string& text) {
        QDir().mkpath(config_.filePath("ravelin"));
        QFile file(config_.filePath("ravelin/profiles.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Returns what TakeProfile says: empty when all went well, otherwise the refusal. The line is
    // parsed anew on each call, so options from an earlier call do not linger, but fields is
    // passed on as the caller left it. The parse error is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::string Take(std::vector<std::string> args, CommandLine& line, StartFields& fields) {
        line = ParseCommandLine(args);
        EXPECT_EQ(line.error, "");
        return TakeProfile(line, fields);
    }

    // Must stay declared before xdg_, whose initializer reads its path. Members are destroyed in
    // reverse order, so xdg_ also goes before the folder is deleted.
    QTemporaryDir config_;
    ravelin_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path().toStdString()};
};

TEST_F(ProfileStart, TheOptionsGivenStayOverTheProfiles) {
    Write("[bench]\nport = COM2\necho = yes\nrs485 = rts-after-send\nwait = 150\n");
    CommandLine line;
    StartFields fields;
    // rs485 and wait are in both places, and the command line wins: a bare --rs485 gives RtsOnSend
    // over the profile's rts-after-send, and 40 beats 150. Port and echo are only in the profile
    // and come from there.
    ASSERT_EQ(Take({"--profile", "bench", "--rs485", "--wait", "40"}, line, fields), "");
    EXPECT_EQ(fields.port, "COM2");
    EXPECT_TRUE(line.echo);
    EXPECT_EQ(line.rs485, Rs485Mode::RtsOnSend);
    EXPECT_EQ(line.waitMs, 40);
    // The same file without the competing options, to show that its rs485 and wait do arrive when
    // nothing overrides them.
    ASSERT_EQ(Take({"--profile=bench"}, line, fields), "");
    EXPECT_EQ(line.rs485, Rs485Mode::RtsAfterSend);
    EXPECT_EQ(line.waitMs, 150);
    // Without the option nothing is read: a malformed file does not matter.
    Write("garbage\n");
    // Take does not reset the fields, so COM2 from the calls above is cleared first; an empty port
    // afterwards then means that nothing was filled in.
    fields = {};
    EXPECT_EQ(Take({}, line, fields), "");
    EXPECT_EQ(fields.port, "");
    EXPECT_EQ(Take({"--profile", "bench"}, line, fields),
              "--profile: " + config_.filePath("ravelin/profiles.ini").toStdString() +
                  ": line 1: \"garbage\": expected KEY = VALUE, [NAME], a comment (# or ;) or a "
                  "blank line");
    // The parser itself refuses a missing name, in both spellings, before any profile is looked
    // for.
    EXPECT_EQ(ParseCommandLine({"--profile"}).error, "--profile needs a profile name");
    EXPECT_EQ(ParseCommandLine({"--profile="}).error, "--profile needs a profile name");
}

// From the words to the window, as the program goes: the application object runs the console
// with the fields the profile gave.
TEST_F(ProfileStart, TheApplicationOpensTheConsoleWithTheProfile) {
    Write("# bench on the left\n[bench]\nport = COM4\nsettings = 2400,O,8,2\nstation = 17\n");
    CommandLine line;
    StartFields fields;
    ASSERT_EQ(Take({"--profile", "bench"}, line, fields), "");
    std::vector<std::string> shown;
    // Queued before InitInstance, which does not return while the dialog is open. The zero timer
    // fires once the dialog's event loop runs, so this code sees the console on screen.
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        // From the Qt widget back to the dialog object that owns the controls. The cast also
        // proves that the modal window is the console and not some other dialog.
        auto* console = dynamic_cast<CModbusTestDlg*>(dlg::Window::dialogOf(window.data()));
        ASSERT_NE(console, nullptr);
        for (const int id : {IDC_PORT, IDC_BAUD, IDC_PARITY, IDC_DATA_BITS, IDC_STOP_BITS,
                             IDC_PLC_ADDR})
            shown.push_back(console->itemText(id));
        // Closes the console and so lets InitInstance return; the texts have to be read before
        // this.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    CModbusTestApp app(nullptr, line.echo);
    // Has to come before InitInstance, which both builds the window and runs it to its end.
    app.setStartFields(fields);
    // False is the expected result of a normal run: the dialog has already been shown and closed
    // by then. The timer has filled shown during this call.
    EXPECT_FALSE(app.InitInstance());
    const std::vector<std::string> expected = {"COM4", "2400", "ODD", "8", "2", "17"};
    EXPECT_EQ(shown, expected);
}

// The console, composed as the shell composes it, with a saved setup's fields.
class ConsoleWithProfile : public ::testing::Test {
protected:
    ConsoleWithProfile() {
        // Answers each message box with OK and keeps its text, so that no box waits for a user and
        // the tests can check that none appeared.
        dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
            boxes_.push_back(request.text);
            return dlg::IDOK;
        });
        CModbusTestApp::Compose(dlg_);
    }
    // The hook holds this object's address, so it is taken out before boxes_ is destroyed;
    // otherwise a message box in a later test would write into a dead vector.
    ~ConsoleWithProfile() override { dlg::SetMessageBoxHook({}); }
    void Open(const StartFields& fields) {
        // The fields are handed over before Create, so the window starts with them.
        dlg_.setStartFields(fields);
        ASSERT_TRUE(dlg_.Create());
        QApplication::processEvents();
    }
    // The row chosen in the list, counted from 0. Checked beside the text because an editable box
    // can show the right text without its row being selected.
    int Selected(int id) { return qobject_cast<QComboBox*>(dlg_.window().item(id))->currentIndex(); }

    CModbusTestDlg dlg_;
    std::vector<std::string> boxes_;
};

TEST_F(ConsoleWithProfile, TheFieldsShowTheProfile) {
    Open({"COM3", "19200", 2, "7", "2", 9});
    EXPECT_EQ(dlg_.itemText(IDC_PORT), "COM3");
    EXPECT_EQ(Selected(IDC_PORT), 2);
    EXPECT_EQ(dlg_.itemText(IDC_BAUD), "19200");
    EXPECT_EQ(Selected(IDC_BAUD), 3);
    // The list's own word for parity 2, compared exactly as it is shown.
    EXPECT_EQ(dlg_.itemText(IDC_PARITY), "EVENT");
    EXPECT_EQ(dlg_.itemText(IDC_DATA_BITS), "7");
    EXPECT_EQ(dlg_.itemText(IDC_STOP_BITS), "2");
    EXPECT_EQ(dlg_.itemText(IDC_PLC_ADDR), "9");
    // The rest as always.
    EXPECT_EQ(dlg_.itemText(IDC_READ_ADDR), "0");
    EXPECT_EQ(dlg_.itemText(IDC_COIL_TYPE), "01 Code");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConsoleWithProfile, WhatTheListsLackIsTyped) {
    Open({"COM12", "115200", 0, "8", "1", std::nullopt});
    EXPECT_EQ(dlg_.itemText(IDC_PORT), "COM12");
    EXPECT_EQ(dlg_.itemText(IDC_BAUD), "115200");
    EXPECT_EQ(dlg_.itemText(IDC_PLC_ADDR), "1"); // no station: the start-up address
}

TEST_F(ConsoleWithProfile, OpenTakesTheFieldsAsShown) {
    ravelin_test::PtyLine line; // COM1 on a pseudo-terminal
    Open({"COM1", "38400", 1, "8", "2", 5});
    ASSERT_EQ(ravelin_test::Click(dlg_, IDC_OPEN_PORT), "");
    // front() is evaluated only if the check fails, and then boxes_ has at least one text.
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_TRUE(dlg_.comm().GetPortOpen());
    EXPECT_EQ(dlg_.comm().GetCommPort(), 1);
    // The parity goes back from number to letter on the way to the port: 38400, 1, 8, 2 becomes
    // "38400,O,8,2".
    EXPECT_EQ(dlg_.comm().GetSettings(), "38400,O,8,2");
    // The pseudo-terminal is a local and goes before the fixture's dialog does, so the port is
    // closed while its other end still exists.
    dlg_.OnClosePort();
}

} // namespace
