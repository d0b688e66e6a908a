/*
 * Carries out combo box and button calls in the platform's manner on the Qt widgets of a dialog. A
 * control here keeps no widget pointer: the widget is looked up through its dialog and id at the
 * time of the call, and a failed lookup gives an error value, an empty result or no action.
 * AddString only picks the place and leaves the checks and the insertion to InsertString. Tips and
 * drop-down handlers go through the Dialog instead.
 */
#include "dialog/controls.h"

#include "dialog/dialog.h"
#include "dialog/qt/combo_widget.h"
#include "dialog/qt/window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace dlg {
namespace {

// ComboBoxWidget declares no Q_OBJECT, so qobject_cast cannot be used for it. Any other combo box
// counts as unsorted.
bool IsSorted(const QComboBox* widget) {
    const auto* combo = dynamic_cast<const ComboBoxWidget*>(widget);
    return combo != nullptr && combo->isSorted();
}

// Sorted lists compare without regard to case; a new item goes after its equals.
int SortedPosition(const QComboBox* widget, const QString& text) {
    // Relies on the list being in order already, since it stops at the first greater item. With
    // apple, Banana, cherry shown, "BANANA" passes the first two and gets 2.
    int index = 0;
    while (index < widget->count() &&
           QString::compare(widget->itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

// Null when the control has no dialog, or when the widget under its id is not a Widget; callers
// must test for both at once.
template <typename Widget>
Widget* Bound(const BoundControl& control) {
    Dialog* dialog = control.dialog();
    return dialog == nullptr ? nullptr : qobject_cast<Widget*>(dialog->window().item(control.id()));
}

} // namespace

int ComboBox::AddString(std::string_view text) {
    QComboBox* widget = Bound<QComboBox>(*this);
    if (widget == nullptr)
        return CB_ERR;
    return InsertString(IsSorted(widget) ? SortedPosition(widget, ToQString(text)) : -1, text);
}

int ComboBox::InsertString(int index, std::string_view text) {
    QComboBox* widget = Bound<QComboBox>(*this);
    if (widget == nullptr || index < -1 || index > widget->count())
        return CB_ERR;
    // Resolved before inserting, so the caller gets the real place: with three items, -1 becomes
    // 3.
    if (index == -1)
        index = widget->count();
    const QString item = ToQString(text);
    // Adding an item leaves the selection and the edit text as they are.
    const QString editText = widget->currentText();
    const int current = widget->currentIndex();
    widget->insertItem(index, item);
    // Qt selects the first item added to an empty list, which is undone here. The text comes
    // second because changing the index rewrites the edit.
    if (current < 0) {
        widget->setCurrentIndex(-1);
        widget->setEditText(editText);
    }
    return index;
}

int ComboBox::SetCurSel(int index) {
    QComboBox* widget = Bound<QComboBox>(*this);
    if (widget == nullptr || index < -1 || index >= widget->count())
        return CB_ERR;
    widget->setCurrentIndex(index);
    if (index == -1) {
        widget->setEditText(QString());
        return CB_ERR; // the platform's answer for a cleared selection
    }
    return index;
}

int ComboBox::GetCurSel() const {
    const QComboBox* widget = Bound<QComboBox>(*this);
    if (widget == nullptr)
        return CB_ERR;
    // With "9600" selected at index 2 and "9601" typed over it, Qt still says 2, but the answer is
    // CB_ERR.
    const int index = widget->currentIndex();
    // Typing into a drop-down's edit leaves no item selected; Qt keeps its index all the same.
    if (index >= 0 && widget->isEditable() && widget->currentText() != widget->itemText(index))
        return CB_ERR;
    return index;
}

// An index out of range gives the same empty string as an item without text.
std::string ComboBox::GetLBText(int index) const {
    const QComboBox* widget = Bound<QComboBox>(*this);
    if (widget == nullptr || index < 0 || index >= widget->count())
        return {};
    return widget->itemText(index).toStdString();
}

int ComboBox::GetCount() const {
    const QComboBox* widget = Bound<QComboBox>(*this);
    return widget == nullptr ? CB_ERR : widget->count();
}

std::string ComboBox::GetWindowText() const {
    const QComboBox* widget = Bound<QComboBox>(*this);
    return widget == nullptr ? std::string() : widget->currentText().toStdString();
}

void ComboBox::SetItemToolTip(int index, std::string_view tip) {
    if (dialog() != nullptr)
        dialog()->setItemTip(id(), index, tip);
}

void ComboBox::OnDropDown(std::function<void()> handler) {
    if (dialog() != nullptr)
        dialog()->onDropDown(id(), std::move(handler));
}

void ComboBox::EnableWindow(bool enable) {
    QComboBox* widget = Bound<QComboBox>(*this);
    if (widget != nullptr)
        widget->setEnabled(enable);
}

void Button::EnableWindow(bool enable) {
    QAbstractButton* widget = Bound<QAbstractButton>(*this);
    if (widget != nullptr)
        widget->setEnabled(enable);
}

bool Button::IsWindowEnabled() const {
    const QAbstractButton* widget = Bound<QAbstractButton>(*this);
    return widget != nullptr && widget->isEnabled();
}

} // namespace dlg
