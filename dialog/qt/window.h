// The Qt backend's window of a dialog: a QDialog with the template's widgets, which reports
// the user's acts to its dialog. For the backend and its tests; the console and the shell
// know dialog/dialog.h only.
#pragma once

#include "dialog/dialog.h"
#include "dialog/dialog_units.h"

#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace dlg {

struct BuiltControl {
    QWidget* widget = nullptr;
    const ControlTemplate* tmpl = nullptr;
};

class Window : public QDialog {
    Q_OBJECT
public:
    Window(Dialog& dialog, QWidget* parent);
    ~Window() override;

    Dialog& dialog() const { return dialog_; }
    BaseUnits baseUnits() const { return base_; }
    QWidget* item(int id) const; // nullptr for an unknown id
    QMenu* systemMenu() const { return systemMenu_; }
    void showSystemMenu(const QPoint& globalPos);

    // The dialog whose window `widget` is; nullptr for any other widget.
    static Dialog* dialogOf(QWidget* widget);
    // The dialog on top: the last shown of this layer that is still visible.
    static Window* shownOnTop();
    // Icon controls show the icon registered under their caption.
    static void setIconResource(std::string_view name, const QIcon& icon);
    static QIcon iconResource(std::string_view name);

    // Runs OnInitDialog once and puts the focus where it asks.
    void initialize();
    void giveFocus(QWidget* widget);
    void appendSystemMenuItem(int commandId, std::string_view text);
    void enableSystemMenuItem(int commandId, bool enable);
    void systemCommand(int commandId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildControls();
    void connectControl(QWidget* widget, const ControlTemplate& tmpl);
    void buildSystemMenu();
    void updateSystemMenu();
    void pressEnter();
    void ok();
    void cancel();

    Dialog& dialog_;
    const DialogTemplate& template_;
    BaseUnits base_{};
    bool initialized_ = false;
    QMenu* systemMenu_ = nullptr;
    std::map<int, BuiltControl> byId_;
    std::vector<QWidget*> tabStops_; // template order
    QWidget* initialFocus_ = nullptr;
};

// UTF-8 as it stands.
QString ToQString(std::string_view text);
// "\r\n" in members, "\n" in widgets.
QString ToWidgetText(std::string_view text);
std::string FromWidgetText(const QString& text);
// A caption without its mnemonic markers: "&Open" -> "Open", "a && b" -> "a & b".
QString StripMnemonic(const QString& caption);

} // namespace dlg
