// The Qt backend's dialog: its window, the controls by id, and what the user does to them
// reported to the dialog's rules.
#include "dialog/qt/window.h"

#include <QPointer>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace dlg {
namespace {

// Dialogs of this layer on screen, in the order they were shown.
std::vector<QPointer<Window>>& ShownDialogs() {
    static std::vector<QPointer<Window>> shown;
    return shown;
}

void ForgetShown(const Window* window) {
    std::erase_if(ShownDialogs(),
                  [window](const QPointer<Window>& w) { return w.isNull() || w.data() == window; });
}

std::map<std::string, QIcon, std::less<>>& Icons() {
    static std::map<std::string, QIcon, std::less<>> icons;
    return icons;
}

Qt::WindowFlags FlagsFor(std::uint32_t style) {
    // A window shown in the task bar is a plain top-level window rather than a dialog.
    Qt::WindowFlags flags = (style & Style::AppWindow) ? Qt::Window : Qt::Dialog;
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
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToWidgetText(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string FromWidgetText(const QString& text) {
    QString member = text;
    member.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // never doubled
    member.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return member.toStdString();
}

QString StripMnemonic(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i; // "&x" shows x, "&&" shows one '&'
        else if (caption[i] == u'&')
            continue;
        plain += caption[i];
    }
    return plain;
}

Window::Window(Dialog& dialog, QWidget* parent)
    : QDialog(parent, FlagsFor(dialog.dialogTemplate().style)), dialog_(dialog),
      template_(dialog.dialogTemplate()) {
    setWindowTitle(ToWidgetText(template_.caption));
    buildControls();
    setFixedSize(HorizontalToPixels(template_.cx, base_), VerticalToPixels(template_.cy, base_));
    buildSystemMenu();
}

Window::~Window() {
    ForgetShown(this);
    // The controls outlive this destructor (QWidget deletes them later): nothing they
    // signal while going may reach handlers of a dialog that is already gone.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

Dialog* Window::dialogOf(QWidget* widget) {
    auto* window = qobject_cast<Window*>(widget);
    return window == nullptr ? nullptr : &window->dialog_;
}

Window* Window::shownOnTop() {
    const auto& shown = ShownDialogs();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (!it->isNull() && (*it)->isVisible())
            return it->data();
    return nullptr;
}

void Window::setIconResource(std::string_view name, const QIcon& icon) {
    Icons()[std::string(name)] = icon;
}

QIcon Window::iconResource(std::string_view name) {
    const auto found = Icons().find(name);
    return found == Icons().end() ? QIcon() : found->second;
}

QWidget* Window::item(int id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second.widget;
}

void Window::initialize() {
    if (initialized_)
        return;
    initialized_ = true;
    bool focusFirst = false;
    dialog_.dispatch([&] { focusFirst = dialog_.OnInitDialog(); });
    if (!focusFirst)
        return;
    for (QWidget* widget : tabStops_) {
        if (widget->focusPolicy() != Qt::NoFocus && !widget->isHidden() && widget->isEnabled()) {
            giveFocus(widget);
            break;
        }
    }
}

void Window::giveFocus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    // Before the window is on screen the focus is only remembered; showEvent applies it.
    initialFocus_ = isVisible() ? nullptr : widget;
}

void Window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ForgetShown(this);
    ShownDialogs().emplace_back(this);
    if (QWidget* widget = initialFocus_) {
        initialFocus_ = nullptr;
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void Window::hideEvent(QHideEvent* event) {
    ForgetShown(this);
    QDialog::hideEvent(event);
}

} // namespace dlg
