// The platform's default limit on what a user may type or paste into an edit.
#pragma once

#include "dialog/edit_limit.h"

#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace dlg {

// kEditTextLimit: QLineEdit's maxLength is the same.

// A multi-line edit that takes typed and pasted text up to kEditTextLimit characters. Text
// the program sets is not cut: the console bounds its own displays.
class LimitedPlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Characters the user may still add, the selection counted as already gone.
    int room() const;
    // Inserts as much of `text` as fits; false (and a beep) when something was cut.
    bool insertWithinLimit(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace dlg
