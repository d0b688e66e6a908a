// A group box drawn as dialog templates intend: the frame's top line runs through the middle
// of the caption, a few units below the rectangle's top, so that it stays clear of the
// controls placed under the caption. Qt's own group box puts the caption above the frame,
// which moves the line a whole caption height down, through those controls.
#pragma once

#include <QGroupBox>

namespace dlg {

class GroupFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // The frame's top line, in the box's own pixels.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace dlg
