// The dialog's rules through the Qt backend, offscreen: the table the Win32 backend runs under
// wine too (tests/support/dialog_behaviour_cases.h).
#include "dialog/qt/window.h"
#include "tests/support/dialog_behaviour_cases.h"
#include "tests/support/named_rows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

namespace bh = ravelin_test::behaviour;

// A click as Qt delivers it: the button's clicked signal, which a disabled button would not
// send; here it is sent all the same, so the dialog's own refusal is what is tried.
class QtActs : public bh::Acts {
public:
    void click(dlg::Dialog& dialog, int id) override {
        auto* button = qobject_cast<QAbstractButton*>(dialog.window().item(id));
        ASSERT_NE(button, nullptr) << id;
        emit button->clicked(false);
    }
    void type(dlg::Dialog& dialog, int id, const std::string& text) override {
        auto* edit = qobject_cast<QLineEdit*>(dialog.window().item(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        edit->insert(QString::fromStdString(text));
    }
    int ended(dlg::Dialog& dialog) override {
        const dlg::Window& window = dialog.window();
        if (window.isVisible())
            return 0;
        return window.result() == QDialog::Accepted ? dlg::IDOK : dlg::IDCANCEL;
    }
};

class DialogRules : public ::testing::TestWithParam<bh::Case> {};

TEST_P(DialogRules, AsTheUserMeetsThem) {
    QtActs acts;
    EXPECT_EQ(bh::Run(GetParam(), acts), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogRules, ::testing::ValuesIn(bh::Cases()),
                         ravelin_test::RowName());

} // namespace
} // namespace dlgtest
