// The console as the application shell composes it, active, without a modal loop, with
// every message box recorded instead of shown.
#pragma once

#include "tests/support/console_driver.h"

#include <QWidget>
#include <string>

class ConsoleForm : public ::testing::Test, protected ravelin_test::ConsoleDriver {
protected:
    ConsoleForm();

    // Sets a field's text; bound text-change handlers run as they would for the user.
    void setText(int id, const std::string& text);
    QWidget* widget(int id) const { return dlg_.window().item(id); }
};
