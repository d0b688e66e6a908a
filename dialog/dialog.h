// A modal dialog built from a template, with access by control id, data exchange and
// handler dispatch. Knows nothing of what the dialog is for.
#pragma once

#include "dialog/dialog_template.h"
#include "dialog/dialog_units.h"

#include <QDialog>
#include <QIcon>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QMenu;

namespace dlg {

class DataExchange;

// Commands of the standard system-menu entries, as the platform numbers them.
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_MAXIMIZE = 0xF030;
inline constexpr int SC_CLOSE = 0xF060;
inline constexpr int SC_RESTORE = 0xF120;

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    // Builds the controls (once), runs OnInitDialog and the modal loop.
    int DoModal();
    // Builds the controls (once), runs OnInitDialog (once) and shows the dialog without a
    // modal loop: for tests and the screenshot tool, which drive it from their own event
    // loop. True: it is shown.
    bool Create();

    // The dialog on top: the last shown of this layer that is still visible, else the
    // application's active modal widget. Owner of message boxes.
    static QWidget* activeDialog();
    // Icon controls show the icon registered under their caption.
    static void setIconResource(std::string_view name, const QIcon& icon);
    static QIcon iconResource(std::string_view name);
    // true: controls to members, with validation; returns whether every field passed.
    // false: members to controls.
    bool UpdateData(bool saveAndValidate = true);

    const DialogTemplate& dialogTemplate() const { return template_; }
    BaseUnits baseUnits() const { return base_; }

    // Access by control id. Texts hold line breaks as "\r\n"; widgets show "\n".
    QWidget* item(int id) const; // nullptr for an unknown id
    std::string itemText(int id) const;
    void setItemText(int id, std::string_view text);
    // As setItemText, for a field that shows the first `unchanged` bytes of `text` already:
    // a multi-line edit lays out again only what follows them (never split a "\r\n").
    void setItemTextFrom(int id, std::string_view text, std::size_t unchanged);
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    void showItem(int id, bool show);
    void setChecked(int id, bool checked);
    bool isChecked(int id) const;
    void focusItem(int id);
    // Paints every control whose content changed, now, before the caller goes on (it may
    // sleep with no event loop running).
    void redrawNow();

    // Handler binding: a button's click, an edit's text change. Every handler runs through
    // dispatch(), which ends it on an error and shows the error's message.
    void onClicked(int id, std::function<void()> handler);
    void onTextChanged(int id, std::function<void()> handler);
    void dispatch(const std::function<void()>& handler);
    // The button whose click handler runs now; 0 outside one.
    int clickedControl() const { return clickedControl_; }

    // System menu: an entry appended after a separator; chosen, it calls OnSysCommand.
    void appendSystemMenuItem(int commandId, std::string_view text);
    void enableSystemMenuItem(int commandId, bool enable);
    QMenu* systemMenu() const;
    void showSystemMenu(const QPoint& globalPos);

    // The window's icon from the program's icon resource `resourceId` (ProgramIcon).
    void setIcon(int resourceId);
    // The folder in the system's file manager; false when none could be started.
    bool openFolder(const std::string& path);

protected:
    virtual void DoDataExchange(DataExchange& dx);
    // Base: UpdateData(FALSE). Returning true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Enter with no push button focused: UpdateData(TRUE), end only if it passed.
    virtual void OnOK();
    // Esc and the close box: end at once.
    virtual void OnCancel();
    virtual void OnSysCommand(int commandId);
    // An error ended a handler; called before its message is shown. Base: nothing.
    virtual void OnHandlerError(const std::exception& error);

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
    void runInitDialog();
    void giveFocus(QWidget* widget);
    void runClicked(int id);
    void runTextChanged(int id);
    void pressEnter();

    const DialogTemplate& template_;
    BaseUnits base_{};
    bool built_ = false;
    bool initialized_ = false;
    int exchangeDepth_ = 0; // control notifications are held back during a transfer
    int clickedControl_ = 0;
    QMenu* systemMenu_ = nullptr;
    struct Items;
    std::unique_ptr<Items> items_;
};

} // namespace dlg
