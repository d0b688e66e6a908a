#include "dialog/qt/text_limit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

namespace dlg {

int LimitedPlainTextEdit::room() const {
    // characterCount counts the closing paragraph separator too.
    const int length = document()->characterCount() - 1;
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return std::max(0, kEditTextLimit - (length - selected));
}

bool LimitedPlainTextEdit::insertWithinLimit(const QString& text) {
    const int fits = room();
    if (text.size() <= fits) {
        insertPlainText(text);
        return true;
    }
    qsizetype keep = fits;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    // Cut before it reaches the layout: one long wrapped line costs the square of its length.
    if (keep > 0)
        insertPlainText(text.left(keep));
    QApplication::beep();
    return false;
}

void LimitedPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || source == nullptr || !source->hasText())
        return;
    insertWithinLimit(source->text());
}

void LimitedPlainTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() && typed.size() > room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedPlainTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (!isReadOnly() && committed.size() > room()) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        qsizetype keep = room();
        if (keep > 0 && committed.at(keep - 1).isHighSurrogate())
            --keep;
        cut.setCommitString(committed.left(keep), event->replacementStart(),
                            event->replacementLength());
        QApplication::beep();
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace dlg
