// The console's command table: every row reaches a control of the right kind, the command
// set is what the tests know requests for.
#include "tests/console_commands/console_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <set>

namespace {

using CommandTableTest = ConsoleTest;

// Holds the console's command table against the real dialog and against the commands the tests
// have requests for. The first test walks all rows and checks that each control exists, fits its
// event and has flags that agree with each other. The second compares the rows of the command set
// with kCommands by control id and name.
TEST_F(CommandTableTest, EveryRowNamesAControlOfItsKind) {
    std::set<int> ids;
    for (const ConsoleCommand& command : CModbusTestDlg::Commands()) {
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(ids.insert(command.id).second) << "one row per control";
        QWidget* widget = dlg_.window().item(command.id);
        ASSERT_NE(widget, nullptr);
        if (command.event == ConsoleCommand::Event::Clicked)
            EXPECT_NE(qobject_cast<QAbstractButton*>(widget), nullptr);
        else
            EXPECT_TRUE(qobject_cast<QLineEdit*>(widget) != nullptr ||
                        qobject_cast<QPlainTextEdit*>(widget) != nullptr);
        EXPECT_TRUE(command.handler != nullptr || command.inCommandSet)
            << "only a command runs its row without a handler";
        // Comparing the two conditions checks both directions: a command that starts nothing
        // fails, and so does a starting row outside the set.
        EXPECT_EQ(command.start != ConsoleCommand::Start::None, command.inCommandSet)
            << "a command of the set and only one starts a transaction";
        if (command.showsReadData) {
            EXPECT_TRUE(command.inCommandSet) << "only a command shows Read Data";
        }
    }
}

TEST_F(CommandTableTest, CommandSetIsWhatTheTestsSendRequestsFor) {
    const std::vector<const ConsoleCommand*> set = ravelin_test::CommandSet();
    // Equal sizes, with each command found below and ids unique, leave no entry of kCommands
    // without a row.
    ASSERT_EQ(set.size(), std::size(ravelin_test::kCommands));
    for (const ConsoleCommand* command : set) {
        SCOPED_TRACE(command->name);
        const auto known =
            std::find_if(std::begin(ravelin_test::kCommands), std::end(ravelin_test::kCommands),
                         [&](const ravelin_test::Command& c) { return c.button == command->id; });
        // The search may end without a match, and the end must not be dereferenced for its name.
        ASSERT_NE(known, std::end(ravelin_test::kCommands));
        EXPECT_STREQ(known->name, command->name);
    }
}

} // namespace
