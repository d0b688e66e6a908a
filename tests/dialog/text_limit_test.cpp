// What a user types or pastes into an edit stops at the platform's default of 32,767
// characters; what the program itself shows is not cut.
#include "dialog/qt/text_limit.h"
#include "tests/dialog/test_dialog.h"
#include "tests/support/named_rows.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace dlgtest {
namespace {

using ravelin_test::PrintTo;

constexpr int kLimit = 32767;

// Repeats a row of 10 characters, line break included, then cuts to the exact length. For 32767
// that is 3277 rows, 32770 characters, less the last 3; for 0 the text is empty.
QString Lines(qsizetype total) {
    QString text;
    text.reserve(total);
    while (text.size() < total)
        text += QStringLiteral("1234,5678\n");
    text.truncate(total);
    return text;
}

// The widget must be one of the two edit classes, since the second cast is not tested for null. A
// line break in the multi-line edit counts as one character.
qsizetype ShownLength(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text().size();
    return qobject_cast<QPlainTextEdit*>(widget)->toPlainText().size();
}

// Goes through the clipboard and the widget's own paste(), the way a user's text arrives, and not
// through setItemText, which is the program's way in and is not cut. The clipboard's earlier
// content is lost.
void Paste(QWidget* widget, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    widget->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->paste();
    else
        qobject_cast<QPlainTextEdit*>(widget)->paste();
}

struct PasteCase {
    const char* name;
    int id;
    qsizetype before; // characters already in the field, all selected when `replace`
    bool replace;
    qsizetype pasted;
    qsizetype expected;
};
// The room left is the limit less what stays in the field. With 30000 characters there, 2767 of
// the 5000 pasted fit; with 767 there, all 32000 do. When the 30000 are selected they make way, so
// a paste of 32767 goes in whole.
const PasteCase kPasteCases[] = {
    {"mebibyte_of_lines_into_multi_line_is_cut", IDC_DATA, 0, false, 1 << 20, kLimit},
    {"paste_that_fits_is_whole", IDC_DATA, 0, false, 1000, 1000},
    {"paste_exactly_to_the_limit_is_whole", IDC_DATA, 767, false, 32000, kLimit},
    {"text_already_there_leaves_less_room", IDC_DATA, 30000, false, 5000, kLimit},
    {"selection_replaced_counts_as_gone", IDC_DATA, 30000, true, 32767, kLimit},
    {"full_field_takes_nothing_more", IDC_DATA, kLimit, false, 10, kLimit},
    {"mebibyte_into_single_line_is_cut", IDC_NAME, 0, false, 1 << 20, kLimit},
};

class PasteLimit : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteLimit, CutsWhatTheUserPastesToTheLimit) {
    const PasteCase& c = GetParam();
    TestDialog dialog;
    dialog.window().show();
    QWidget* field = dialog.window().item(c.id);
    dialog.setItemText(c.id, Lines(c.before).toStdString());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) {
        // textCursor() returns a copy, so the moves take effect only with setTextCursor below.
        // Going to the end and then back to the start with the anchor kept selects the whole text;
        // without the second move the paste is appended.
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        if (c.replace)
            cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->end(c.replace);
    }
    Paste(field, Lines(c.pasted));
    EXPECT_EQ(ShownLength(field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Edits, PasteLimit, ::testing::ValuesIn(kPasteCases),
                         ravelin_test::RowName());

TEST(TextLimit, OneLongLineIsCutBeforeItIsLaidOut) {
    TestDialog dialog;
    dialog.window().show();
    // A single paragraph with no line break, unlike the rows from Lines(); 7233 of its characters
    // must go.
    Paste(dialog.window().item(IDC_DATA), QString(40000, u'7'));
    EXPECT_EQ(ShownLength(dialog.window().item(IDC_DATA)), kLimit);
}

TEST(TextLimit, TypingIntoAFullFieldIsRefusedAndDeletingStillWorks) {
    TestDialog dialog;
    dialog.window().show();
    auto* edit = qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_DATA));
    // The program's own text fills the field to exactly the limit, so the next key typed is the
    // first one too many.
    dialog.setItemText(IDC_DATA, std::string(kLimit, 'x'));
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier); // the line break too
    EXPECT_EQ(edit->toPlainText().size(), kLimit);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->toPlainText().size(), kLimit - 1);
    // Backspace made room for one character. The length alone would not show which character took
    // it, so the ending is checked as well.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->toPlainText().size(), kLimit);
    EXPECT_TRUE(edit->toPlainText().endsWith(u'a'));
}

// 40000 is above the user's limit. Both the read-only and the editable field are tried, so the
// result does not hang on the field refusing input.
TEST(TextLimit, TextTheProgramSetsIsNotCut) {
    TestDialog dialog;
    dialog.setItemText(IDC_HELP, std::string(40000, 'h'));
    dialog.setItemText(IDC_DATA, std::string(40000, 'd'));
    EXPECT_EQ(ShownLength(dialog.window().item(IDC_HELP)), 40000);
    EXPECT_EQ(ShownLength(dialog.window().item(IDC_DATA)), 40000);
}

} // namespace
} // namespace dlgtest
