#include "dialog/controls.h"

#include "dialog/combo_widget.h"
#include "dialog/dialog_items.h"
#include "dialog/dialog.h"
#include "dialog/dialog_template.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace dlg {
namespace {

bool IsSorted(const QComboBox* widget) {
    const auto* combo = dynamic_cast<const ComboBoxWidget*>(widget);
    return combo != nullptr && combo->isSorted();
}

// Sorted lists compare without regard to case; a new item goes after its equals.
int SortedPosition(const QComboBox* widget, const QString& text) {
    // Stops at the first greater item, so it relies on the list being in order already. With
    // "alpha" and "Beta" listed, "beta" passes both and gets index 2.
    int index = 0;
    while (index < widget->count() &&
           QString::compare(widget->itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

} // namespace

void ComboBox::attach(Dialog& dialog, int id) {
    // An unknown id or a control of another class leaves the wrapper unattached, even if it was
    // attached before.
    widget_ = qobject_cast<QComboBox*>(dialog.item(id));
}

void Button::attach(Dialog& dialog, int id) {
    widget_ = qobject_cast<QAbstractButton*>(dialog.item(id));
}

int ComboBox::AddString(std::string_view text) {
    if (widget_ == nullptr)
        return CB_ERR;
    const QString item = ToQString(text);
    return InsertString(IsSorted(widget_) ? SortedPosition(widget_, item) : -1, text);
}

int ComboBox::InsertString(int index, std::string_view text) {
    if (widget_ == nullptr || index < -1 || index > widget_->count())
        return CB_ERR;
    if (index == -1)
        index = widget_->count();
    const QString item = ToQString(text);
    // Adding an item leaves the selection and the edit text as they are.
    const QString editText = widget_->currentText();
    const int current = widget_->currentIndex();
    widget_->insertItem(index, item);
    if (current < 0) {
        widget_->setCurrentIndex(-1);
        widget_->setEditText(editText);
    }
    return index;
}

int ComboBox::SetCurSel(int index) {
    // On an empty list -1 is the only index that passes.
    if (widget_ == nullptr || index < -1 || index >= widget_->count())
        return CB_ERR;
    widget_->setCurrentIndex(index);
    if (index == -1) {
        widget_->setEditText(QString());
        return CB_ERR; // the platform's answer for a cleared selection
    }
    return index;
}

int ComboBox::GetCurSel() const {
    if (widget_ == nullptr)
        return CB_ERR;
    const int index = widget_->currentIndex();
    // Typing into a drop-down's edit leaves no item selected; Qt keeps its index all the same.
    if (index >= 0 && widget_->isEditable() && widget_->currentText() != widget_->itemText(index))
        return CB_ERR;
    return index;
}

std::string ComboBox::GetLBText(int index) const {
    if (widget_ == nullptr || index < 0 || index >= widget_->count())
        return {};
    return widget_->itemText(index).toStdString();
}

int ComboBox::GetCount() const {
    // CB_ERR, not 0, tells an unattached wrapper from an empty list.
    return widget_ == nullptr ? CB_ERR : widget_->count();
}

std::string ComboBox::GetWindowText() const {
    return widget_ == nullptr ? std::string() : widget_->currentText().toStdString();
}

void ComboBox::SetItemToolTip(int index, std::string_view tip) {
    if (widget_ != nullptr && index >= 0 && index < widget_->count())
        widget_->setItemData(index, ToQString(tip), Qt::ToolTipRole);
}

void ComboBox::OnDropDown(std::function<void()> handler) {
    // On a plain QComboBox, or when unattached, the handler is dropped without notice.
    if (auto* combo = dynamic_cast<ComboBoxWidget*>(widget_))
        combo->setDropDownHandler(std::move(handler));
}

void ComboBox::EnableWindow(bool enable) {
    if (widget_ != nullptr)
        widget_->setEnabled(enable);
}

void Button::EnableWindow(bool enable) {
    if (widget_ != nullptr)
        widget_->setEnabled(enable);
}

bool Button::IsWindowEnabled() const {
    return widget_ != nullptr && widget_->isEnabled();
}

} // namespace dlg
