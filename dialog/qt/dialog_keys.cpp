// The dialog manager's keyboard and window handling: Enter, Esc, the close box and the
// system menu.
#include "dialog/qt/text_limit.h"
#include "dialog/qt/window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace dlg {
namespace {

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QPushButton* DefaultButton(const QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->isEnabled())
            return button;
    return nullptr;
}

} // namespace

void Window::ok() {
    dialog_.dispatch([this] { dialog_.OnOK(); });
}

void Window::cancel() {
    dialog_.dispatch([this] { dialog_.OnCancel(); });
}

// The system's own commands, as the window manager would carry them out.
void Window::systemCommand(int commandId) {
    switch (commandId & 0xFFF0) {
    case SC_MINIMIZE:
        showMinimized();
        break;
    case SC_MAXIMIZE:
        showMaximized();
        break;
    case SC_RESTORE:
        showNormal();
        break;
    case SC_CLOSE:
        close();
        break;
    default:
        break;
    }
}

// Enter presses the focused push button; otherwise the default button, if there is one,
// and otherwise it is the dialog's OK.
void Window::pressEnter() {
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
        focused && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (QPushButton* button = DefaultButton(this)) {
        button->click();
        return;
    }
    ok();
}

void Window::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (IsEnter(event)) {
        pressEnter();
    } else if (event->key() == Qt::Key_Escape) {
        cancel();
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Window::closeEvent(QCloseEvent* event) {
    cancel();
    // An OnCancel that keeps the dialog open keeps the window too.
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

// Multi-line edits leave Enter to the dialog unless they want it; Ctrl+Enter still breaks
// the line, as on the platform.
bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnter(key) && !(key->modifiers() & Qt::ControlModifier)) {
            pressEnter();
            return true;
        }
        auto* edit = dynamic_cast<LimitedPlainTextEdit*>(watched);
        if (IsEnter(key) && edit != nullptr && !edit->isReadOnly()) {
            edit->insertWithinLimit(QStringLiteral("\n"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Qt cannot add to the window manager's menu (on Windows the entries would go into the
// real system menu, GetSystemMenu + AppendMenu), so the dialog offers its own, with the
// same entries, on Alt+Space and on a right click of the form's background.
void Window::buildSystemMenu() {
    systemMenu_ = new QMenu(this);
    systemMenu_->setObjectName(QStringLiteral("systemMenu"));
    const auto add = [this](const QString& text, int command, bool enabled) {
        QAction* action = systemMenu_->addAction(text);
        action->setData(command);
        action->setEnabled(enabled);
    };
    add(tr("&Restore"), SC_RESTORE, true);
    add(tr("Mi&nimize"), SC_MINIMIZE, (template_.style & Style::MinimizeBox) != 0);
    add(tr("Ma&ximize"), SC_MAXIMIZE, (template_.style & Style::MaximizeBox) != 0);
    systemMenu_->addSeparator();
    add(tr("&Close\tAlt+F4"), SC_CLOSE, true);
    connect(systemMenu_, &QMenu::aboutToShow, this, [this] { updateSystemMenu(); });
    connect(systemMenu_, &QMenu::triggered, this, [this](QAction* action) {
        const int command = action->data().toInt();
        dialog_.dispatch([this, command] { dialog_.OnSysCommand(command); });
    });
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { showSystemMenu(mapToGlobal(QPoint(0, 0))); });
}

// As users expect: Restore only from maximized or minimized, Maximize and Minimize only where
// the window is not so already (and its style has the box).
void Window::updateSystemMenu() {
    const bool maximized = isMaximized();
    const bool minimized = isMinimized();
    for (QAction* action : systemMenu_->actions()) {
        switch (action->data().toInt()) {
        case SC_RESTORE:
            action->setEnabled(maximized || minimized);
            break;
        case SC_MINIMIZE:
            action->setEnabled((template_.style & Style::MinimizeBox) != 0 && !minimized);
            break;
        case SC_MAXIMIZE:
            action->setEnabled((template_.style & Style::MaximizeBox) != 0 && !maximized);
            break;
        default:
            break;
        }
    }
}

void Window::appendSystemMenuItem(int commandId, std::string_view text) {
    systemMenu_->addSeparator();
    QAction* action = systemMenu_->addAction(ToWidgetText(text));
    action->setData(commandId);
}

void Window::enableSystemMenuItem(int commandId, bool enable) {
    for (QAction* action : systemMenu_->actions())
        if (!action->isSeparator() && action->data().toInt() == commandId)
            action->setEnabled(enable);
}

void Window::showSystemMenu(const QPoint& globalPos) {
    systemMenu_->popup(globalPos);
}

void Window::contextMenuEvent(QContextMenuEvent* event) {
    // Controls that pass a right click on do not make it a click on the background;
    // labels and frames let the mouse through, so they count as background.
    if (childAt(event->pos()) != nullptr) {
        event->ignore();
        return;
    }
    showSystemMenu(event->globalPos());
    event->accept();
}

} // namespace dlg
