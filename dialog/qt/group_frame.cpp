#include "dialog/qt/group_frame.h"

#include <QPainter>
#include <QStyle>

namespace dlg {

namespace {

constexpr int kCaptionIndent = 7;  // pixels from the frame's left edge to the caption's box
constexpr int kCaptionPadding = 2; // blank pixels either side of the caption's text

} // namespace

int GroupFrame::frameTop() const {
    return std::max(0, fontMetrics().height() / 2 - 1);
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int top = frameTop();
    // Etched: a shadow line with a light one beside it, as dialog frames are drawn.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    if (title().isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                        metrics.height());
    // The caption's box hides the line behind the text.
    painter.fillRect(caption, palette().color(QPalette::Window));
    style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

} // namespace dlg
