/*
 * Runs template-built dialogs on Qt, modal or modeless, with handlers bound by control id. DoModal
 * and Create run the init handler once before the window appears; after that, clicks and text
 * changes go through runClicked and runTextChanged into dispatch, which turns exceptions into a
 * message box. UpdateData raises exchangeDepth_ while values move, and notifications arriving
 * meanwhile are dropped. Controls are looked up in items_, and an unknown id is ignored or read as
 * empty, false or null. A list shared by the dialogs records which are on screen, for
 * activeDialog.
 */
#include "dialog/dialog.h"

#include "dialog/data_exchange.h"
#include "dialog/dialog_items.h"
#include "dialog/message_box.h"
#include "dialog/program_icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace dlg {
namespace {

// Dialogs of this layer on screen, in the order they were shown.
std::vector<QPointer<Dialog>>& ShownDialogs() {
    static std::vector<QPointer<Dialog>> shown;
    return shown;
}

void ForgetShown(const Dialog* dialog) {
    // Entries of destroyed dialogs have turned null and are swept out on the same pass.
    std::erase_if(ShownDialogs(),
                  [dialog](const QPointer<Dialog>& d) { return d.isNull() || d.data() == dialog; });
}

std::map<std::string, QIcon, std::less<>>& Icons() {
    // The transparent comparison lets iconResource search with a string_view without building a
    // std::string.
    static std::map<std::string, QIcon, std::less<>> icons;
    return icons;
}

Qt::WindowFlags FlagsFor(std::uint32_t style) {
    // A window shown in the task bar is a plain top-level window rather than a dialog.
    Qt::WindowFlags flags = (style & Style::AppWindow) ? Qt::Window : Qt::Dialog;
    // Switches off Qt's default title bar buttons, so the style bits alone decide: Caption with
    // SysMenu gives a title, a system menu and a close button, but no minimize button.
    flags |= Qt::CustomizeWindowHint;
    if (style & Style::Caption)
        flags |= Qt::WindowTitleHint;
    if (style & Style::SysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & Style::MinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & Style::MaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

QString ToQString(std::string_view text) {
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToWidgetText(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string FromWidgetText(const QString& text) {
    QString member = text;
    // Without this step "a\r\nb" would come out as "a\r\r\nb".
    member.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // never doubled
    member.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return member.toStdString();
}

QString StripMnemonic(const QString& caption) {
    QString plain;
    // "A&&B&" becomes "A&B": the first '&' skips to the second, which is kept, and the last one
    // has nothing after it and is dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i; // "&x" shows x, "&&" shows one '&'
        else if (caption[i] == u'&')
            continue;
        plain += caption[i];
    }
    return plain;
}

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, FlagsFor(dialogTemplate.style)), template_(dialogTemplate),
      items_(std::make_unique<Items>()) {
    setWindowTitle(ToWidgetText(template_.caption));
    buildControls();
    setFixedSize(HorizontalToPixels(template_.cx, base_), VerticalToPixels(template_.cy, base_));
    buildSystemMenu();
}

Dialog::~Dialog() {
    // The list's QPointer clears itself only in the base class destructors, so the entry is
    // removed here before activeDialog could return a half-destroyed dialog.
    ForgetShown(this);
    // The controls outlive this destructor (QWidget deletes them later): nothing they
    // signal while going may reach handlers of a dialog that is already gone.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

QWidget* Dialog::activeDialog() {
    // Searched from the dialog shown last. With none visible, Qt's active modal widget is the
    // answer, which may be null.
    const auto& shown = ShownDialogs();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (!it->isNull() && (*it)->isVisible())
            return it->data();
    return QApplication::activeModalWidget();
}

void Dialog::setIconResource(std::string_view name, const QIcon& icon) {
    Icons()[std::string(name)] = icon;
}

QIcon Dialog::iconResource(std::string_view name) {
    const auto found = Icons().find(name);
    return found == Icons().end() ? QIcon() : found->second;
}

int Dialog::DoModal() {
    runInitDialog();
    // Any result other than Accepted counts as cancel.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool Dialog::Create() {
    runInitDialog();
    show();
    return true;
}

void Dialog::runInitDialog() {
    if (initialized_)
        return;
    // Set before the handler runs, so neither a nested call nor showing the same dialog again
    // repeats the initialization.
    initialized_ = true;
    bool focusFirst = false;
    // If OnInitDialog throws, dispatch reports it, focusFirst stays false and the dialog still
    // opens.
    dispatch([&] { focusFirst = OnInitDialog(); });
    if (!focusFirst)
        return;
    for (QWidget* widget : items_->tabStops) {
        // isHidden is the right test here: before the window is shown no control is visible, but
        // only those hidden on purpose count as hidden.
        if (widget->focusPolicy() != Qt::NoFocus && !widget->isHidden() && widget->isEnabled()) {
            giveFocus(widget);
            break;
        }
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    // Control notifications wait while members and controls are being exchanged.
    struct Lockout {
        // A depth rather than a flag, since exchanges can nest: when an inner one ends, 2 drops to
        // 1 and notifications stay blocked. The destructor lowers it even if DoDataExchange
        // throws.
        int& depth;
        explicit Lockout(int& d) : depth(d) { ++depth; }
        ~Lockout() { --depth; }
    } lockout(exchangeDepth_);
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

void Dialog::DoDataExchange(DataExchange&) {}

// Overrides are called before the message box, and only for exceptions derived from
// std::exception. What an override throws itself is not caught by dispatch.
void Dialog::OnHandlerError(const std::exception&) {}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    // True asks runInitDialog to focus the first usable tab stop; an override that sets the focus
    // itself returns false.
    return true;
}

QWidget* Dialog::item(int id) const {
    const auto found = items_->byId.find(id);
    return found == items_->byId.end() ? nullptr : found->second.widget;
}

std::string Dialog::itemText(int id) const {
    // An unknown id gives null, every cast below then fails, and the result is the empty string.
    QWidget* widget = item(id);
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
    QWidget* widget = item(id);
    const QString shown = ToWidgetText(text);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != shown)
            line->setText(shown);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (edit->toPlainText() != shown)
            edit->setPlainText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Qt ignores setEditText on a combo box that is not editable, so a fixed list keeps its
        // selection.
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

void Dialog::setItemTextFrom(int id, std::string_view text, std::size_t unchanged) {
    auto* edit = qobject_cast<QPlainTextEdit*>(item(id));
    // substr throws for a start past the end, so the count is capped at the text length.
    unchanged = std::min(unchanged, text.size());
    // `unchanged` counts bytes with "\r\n" line breaks, the widget counts characters with "\n".
    // For "AB\r\nCD" and 4, the head is "AB\n" and the cursor goes to 3, not 4.
    const QString head = ToWidgetText(text.substr(0, unchanged));
    if (edit == nullptr || !edit->toPlainText().startsWith(head)) {
        setItemText(id, text); // not what it showed: all of it
        return;
    }
    QTextCursor cursor(edit->document());
    cursor.setPosition(static_cast<int>(head.size()));
    // Selects the old tail so that insertText replaces it; with no tail the new text is simply
    // appended. Unlike setPlainText, this leaves the user's own cursor from being reset to the
    // start.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(ToWidgetText(text.substr(unchanged)));
}

void Dialog::enableItem(int id, bool enable) {
    if (QWidget* widget = item(id))
        widget->setEnabled(enable);
}

bool Dialog::isItemEnabled(int id) const {
    QWidget* widget = item(id);
    return widget != nullptr && widget->isEnabled();
}

void Dialog::showItem(int id, bool show) {
    if (QWidget* widget = item(id))
        widget->setVisible(show);
}

void Dialog::setChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(item(id)))
        button->setChecked(checked);
}

bool Dialog::isChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(item(id));
    return button != nullptr && button->isChecked();
}

void Dialog::focusItem(int id) {
    if (QWidget* widget = item(id))
        giveFocus(widget);
}

void Dialog::giveFocus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    // Before the window is on screen the focus is only remembered; showEvent applies it.
    items_->initialFocus = isVisible() ? nullptr : widget;
}

void Dialog::setIcon(int resourceId) {
    setWindowIcon(ProgramIcon(resourceId));
}

bool Dialog::openFolder(const std::string& path) {
    // fromLocalFile keeps characters such as '#' in a folder name from being read as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void Dialog::redrawNow() {
    // Flushes the pending update request: every control whose content changed is painted
    // before this returns, the rest of the form stays as it is on screen.
    if (isVisible())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void Dialog::onClicked(int id, std::function<void()> handler) {
    items_->clicked[id] = std::move(handler);
}

void Dialog::onTextChanged(int id, std::function<void()> handler) {
    items_->textChanged[id] = std::move(handler);
}

void Dialog::runClicked(int id) {
    // Dropped, not queued: the click is not replayed when the exchange ends.
    if (exchangeDepth_ > 0)
        return;
    // A handler bound to IDOK or IDCANCEL replaces OnOK or OnCancel, which run only when nothing
    // is bound.
    const auto found = items_->clicked.find(id);
    if (found != items_->clicked.end()) {
        const auto handler = found->second; // the handler may rebind itself
        // A handler may open a modal loop in which another button is clicked.
        const int outer = std::exchange(clickedControl_, id);
        dispatch(handler);
        // If the handler for 5 opens a loop in which 7 is clicked, clickedControl_ goes 5, 7 and
        // back to 5, so the rest of the outer handler sees its own id.
        clickedControl_ = outer;
    } else if (id == IDOK) {
        dispatch([this] { OnOK(); });
    } else if (id == IDCANCEL) {
        dispatch([this] { OnCancel(); });
    }
}

void Dialog::runTextChanged(int id) {
    if (exchangeDepth_ > 0)
        return;
    const auto found = items_->textChanged.find(id);
    if (found == items_->textChanged.end())
        return;
    // Copied for the same reason as in runClicked: rebinding from inside would destroy the
    // function while it runs.
    const auto handler = found->second;
    dispatch(handler);
}

// The framework's default error handling: the message, and the handler ends there.
void Dialog::dispatch(const std::function<void()>& handler) {
    try {
        if (handler)
            handler();
    } catch (const std::exception& error) {
        OnHandlerError(error);
        AfxMessageBox(error.what());
    } catch (...) {
        AfxMessageBox("An unexpected error ended the command.");
    }
}

void Dialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Removing before adding keeps one entry per dialog and moves a dialog shown again to the end,
    // where activeDialog looks first.
    ForgetShown(this);
    ShownDialogs().emplace_back(this);
    if (QWidget* widget = items_->initialFocus) {
        // Used up by this show, so a later one leaves the focus as it is.
        items_->initialFocus = nullptr;
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void Dialog::hideEvent(QHideEvent* event) {
    // A hidden dialog may live on, but it must not be found as the active one; showEvent enters it
    // again.
    ForgetShown(this);
    QDialog::hideEvent(event);
}

} // namespace dlg
