// The combo box widget of dialog templates. It tells its owner before the list drops down,
// as a CBN_DROPDOWN notification would, so a list can be brought up to date just in time.
#pragma once

#include <QComboBox>
#include <functional>
#include <utility>

namespace dlg {

class ComboBoxWidget : public QComboBox {
public:
    using QComboBox::QComboBox;

    void setDropDownHandler(std::function<void()> handler) { dropDown_ = std::move(handler); }
    // A sorted list (the template's sort style) places each new item by its text.
    void setSorted(bool sorted) { sorted_ = sorted; }
    bool isSorted() const { return sorted_; }

    void showPopup() override {
        if (dropDown_)
            dropDown_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> dropDown_;
    bool sorted_ = false;
};

} // namespace dlg
