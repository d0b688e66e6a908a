// A dialog's calls over the Qt backend: its window made with it, the controls by id.
#include "dialog/dialog.h"

#include "dialog/qt/program_icons.h"
#include "dialog/qt/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QUrl>
#include <algorithm>

namespace dlg {

// The window receives a reference to a dialog still under construction, before any derived part
// exists. That is why initialize() waits for DoModal or Create.
Dialog::Dialog(const DialogTemplate& dialogTemplate, Dialog* owner)
    : template_(dialogTemplate),
      window_(std::make_unique<Window>(*this, owner == nullptr ? nullptr : &owner->window())) {}

// Defaulted here, where Window is a complete type, as the unique_ptr needs to delete it.
Dialog::~Dialog() = default;

Dialog* Dialog::activeDialog() {
    Window* window = Window::shownOnTop();
    return window == nullptr ? nullptr : &window->dialog();
}

// Blocks in the window's own event loop until done() is called. Whatever is not Accepted comes
// back as IDCANCEL.
int Dialog::DoModal() {
    window_->initialize();
    return window_->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The modeless counterpart of DoModal: it returns as soon as the window is shown, so the Dialog
// object must outlive the call for the window to stay.
bool Dialog::Create() {
    window_->initialize();
    window_->show();
    return true;
}

// Only IDOK survives as itself; any other result reaches DoModal's caller as IDCANCEL. done()
// hides the window, and closeEvent tells by its visibility whether OnCancel ended the dialog.
void Dialog::EndDialog(int result) {
    window_->done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

// The widget's class decides where its text lives. Icons are labels too and give their label text,
// while an unknown id or a bare placeholder gives an empty string.
std::string Dialog::itemText(int id) const {
    QWidget* widget = window_->item(id);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return FromWidgetText(line->text());
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return FromWidgetText(text->toPlainText());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return FromWidgetText(combo->currentText());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return FromWidgetText(button->text());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return FromWidgetText(label->text());
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return FromWidgetText(box->title());
    return {};
}

// An identical text is left alone, so it notifies nobody.
void Dialog::setItemText(int id, std::string_view text) {
    // Setting an edit's text emits the change signal that connectControl passes to the dialog's
    // textChanged, so the edits and combo boxes below compare first. Buttons, labels and frames
    // have no such connection and are simply set.
    QWidget* widget = window_->item(id);
    const QString shown = ToWidgetText(text);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != shown)
            line->setText(shown);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (edit->toPlainText() != shown)
            edit->setPlainText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Changes the edit only, not the selected index; ComboBox::GetCurSel allows for the two
        // disagreeing.
        if (combo->currentText() != shown)
            combo->setEditText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(shown);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(shown);
    }
}

// Replaces only the tail of a multi-line edit, where the first `unchanged` bytes of the text are
// already shown. With "abcX" shown, "abcde" and 3 keep "abc", select "X" and put "de" in its
// place. Head and tail are converted separately, so the cut must not split a multi-byte character.
void Dialog::setItemTextFrom(int id, std::string_view text, std::size_t unchanged) {
    auto* edit = qobject_cast<QPlainTextEdit*>(window_->item(id));
    // substr throws when its start lies past the end, so a count too large is cut to the whole
    // text.
    unchanged = std::min(unchanged, text.size());
    const QString head = ToWidgetText(text.substr(0, unchanged));
    if (edit == nullptr || !edit->toPlainText().startsWith(head)) {
        setItemText(id, text); // not what it showed: all of it
        return;
    }
    QTextCursor cursor(edit->document());
    // Measured on the converted head, because cursor positions count QChars and `unchanged` counts
    // bytes.
    cursor.setPosition(static_cast<int>(head.size()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(ToWidgetText(text.substr(unchanged)));
}

bool Dialog::hasItem(int id) const {
    return window_->item(id) != nullptr;
}

void Dialog::enableItem(int id, bool enable) {
    if (QWidget* widget = window_->item(id))
        widget->setEnabled(enable);
}

// Also false while the window itself is disabled, since Qt counts a disabled parent.
bool Dialog::isItemEnabled(int id) const {
    QWidget* widget = window_->item(id);
    return widget != nullptr && widget->isEnabled();
}

void Dialog::showItem(int id, bool show) {
    if (QWidget* widget = window_->item(id))
        widget->setVisible(show);
}

// Does not run the dialog's clicked handler, which hangs on a signal that setChecked does not
// emit. Checking a radio button clears the others in its group; Qt ignores unchecking the group's
// checked one, so check another instead.
void Dialog::setChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(window_->item(id)))
        button->setChecked(checked);
}

bool Dialog::isChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(window_->item(id));
    return button != nullptr && button->isChecked();
}

void Dialog::focusItem(int id) {
    if (QWidget* widget = window_->item(id))
        window_->giveFocus(widget);
}

void Dialog::selectItemText(int id) {
    if (auto* edit = qobject_cast<QLineEdit*>(window_->item(id)))
        edit->selectAll();
}

// Delivers this one kind of event to this one window, so no waiting click or key press runs a
// handler in the middle of the caller's work.
void Dialog::redrawNow() {
    // Flushes the pending update request: every control whose content changed is painted
    // before this returns, the rest of the form stays as it is on screen.
    if (window_->isVisible())
        QCoreApplication::sendPostedEvents(window_.get(), QEvent::UpdateRequest);
}

// The tip is stored with the item and moves along when a later insertion shifts it; the index
// counts only at the time of the call.
void Dialog::setItemTip(int comboId, int index, std::string_view tip) {
    auto* combo = qobject_cast<QComboBox*>(window_->item(comboId));
    if (combo != nullptr && index >= 0 && index < combo->count())
        combo->setItemData(index, ToQString(tip), Qt::ToolTipRole);
}

void Dialog::appendSystemMenuItem(int commandId, std::string_view text) {
    window_->appendSystemMenuItem(commandId, text);
}

void Dialog::enableSystemMenuItem(int commandId, bool enable) {
    window_->enableSystemMenuItem(commandId, enable);
}

// The default handling, reached from the system menu through dispatch. Appended commands need an
// override, as systemCommand ignores those it does not know.
void Dialog::OnSysCommand(int commandId) {
    window_->systemCommand(commandId);
}

void Dialog::setIcon(int resourceId) {
    window_->setWindowIcon(ProgramIcon(resourceId));
}

bool Dialog::openFolder(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// Over every window of the program, as the window system shows it during a wait.
void WaitCursor::show(bool busy) {
    // Qt stacks override cursors, so each call with true needs one with false before the normal
    // cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void SetClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(ToWidgetText(text));
}

std::string ClipboardText() {
    return FromWidgetText(QGuiApplication::clipboard()->text());
}

} // namespace dlg
