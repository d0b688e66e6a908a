// Paints tall scroll bars in bands of rows, pixel for pixel as the style paints them whole.
// Qt's raster engine hands any fill or line that spans about 96 rows or more to its thread
// pool and waits for the pool; the always-on bars of tall text fields made dozens of those
// hand-offs at every command, each costing more than the drawing it shares out.
#pragma once

#include <QProxyStyle>

class QScrollBar;

namespace dlg {

class BandedScrollBarStyle : public QProxyStyle {
public:
    // Rows per band: two spans a row (a rectangle's sides) stay under the engine's limit.
    static constexpr int kBandRows = 40;

    explicit BandedScrollBarStyle(QStyle* base); // takes ownership of `base`

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    void drawInBands(const QStyleOptionComplex* option, QPainter* painter,
                     const QWidget* widget) const;
};

// Has `bar` painted in bands by a style of its own, a copy of the application's style.
void PaintInBands(QScrollBar* bar);

} // namespace dlg
