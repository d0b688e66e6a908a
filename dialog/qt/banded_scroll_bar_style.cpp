#include "dialog/qt/banded_scroll_bar_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace dlg {

BandedScrollBarStyle::BandedScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control,
                                              const QStyleOptionComplex* option, QPainter* painter,
                                              const QWidget* widget) const {
    const bool plainDevice = painter->deviceTransform().type() <= QTransform::TxTranslate &&
                             painter->device()->devicePixelRatio() == 1;
    if (control == CC_ScrollBar && option->rect.height() > kBandRows && plainDevice)
        drawInBands(option, painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Each band is drawn whole into a small image of its own and laid onto the bar. A clip would
// not do: the engine's outline drawing reaches past a clip rectangle, and every band would
// lay the same half-transparent lines again.
void BandedScrollBarStyle::drawInBands(const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const {
    const QRect whole = option->rect;
    QImage band(whole.width(), kBandRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = whole.top(); top <= whole.bottom(); top += kBandRows) {
        band.fill(Qt::transparent);
        QPainter bandPainter(&band);
        bandPainter.setPen(painter->pen());
        bandPainter.setBrush(painter->brush());
        bandPainter.setFont(painter->font());
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.translate(-whole.left(), -top);
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &bandPainter, widget);
        bandPainter.end();
        const int rows = std::min(kBandRows, whole.bottom() + 1 - top);
        painter->drawImage(QPoint(whole.left(), top), band, QRect(0, 0, whole.width(), rows));
    }
}

void PaintInBands(QScrollBar* bar) {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base == nullptr)
        return; // a style the factory cannot make again: the bar keeps painting whole
    auto* banded = new BandedScrollBarStyle(base);
    banded->setParent(bar); // a child goes after the bar's own last use of its style
    bar->setStyle(banded);
}

} // namespace dlg
