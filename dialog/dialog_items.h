// Private to the dialog layer: what a dialog knows of its built controls.
#pragma once

#include "dialog/dialog.h"

#include <functional>
#include <map>
#include <vector>

class QObject;
class QWidget;

namespace dlg {

struct BuiltControl {
    QWidget* widget = nullptr;
    const ControlTemplate* tmpl = nullptr;
};

struct Dialog::Items {
    std::map<int, BuiltControl> byId;
    std::vector<QWidget*> tabStops; // template order
    std::map<int, std::function<void()>> clicked;
    std::map<int, std::function<void()>> textChanged;
    QWidget* initialFocus = nullptr;
};

// UTF-8 as it stands.
QString ToQString(std::string_view text);
// "\r\n" in members, "\n" in widgets.
QString ToWidgetText(std::string_view text);
std::string FromWidgetText(const QString& text);
// A caption without its mnemonic markers: "&Open" -> "Open", "a && b" -> "a & b".
QString StripMnemonic(const QString& caption);

} // namespace dlg
