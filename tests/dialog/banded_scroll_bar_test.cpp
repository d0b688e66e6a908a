// Scroll bars painted in bands: the same pixels as the style painting them whole, in every
// state a bar shows, and really in bands where the bar is tall.
#include "dialog/qt/banded_scroll_bar_style.h"
#include "tests/dialog/test_dialog.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace dlgtest {
namespace {

using dlg::BandedScrollBarStyle;

// The application's style, counting the scroll bars it is asked to draw.
class CountingStyle : public QProxyStyle {
public:
    // Creates a second instance of the application's style by name. A QProxyStyle takes ownership
    // of the style it is given, so passing the application's own object would end in its being
    // deleted twice.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control == CC_ScrollBar)
            ++drawn;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // Mutable because the drawing function that counts is const.
    mutable int drawn = 0;
};

struct BarCase {
    const char* name;
    int rows;
    int maximum; // 0: the slider fills the groove
    int value;
    QStyle::State state;
    QStyle::SubControl active;
    int bands; // times the style draws the bar
};

QImage Paint(QStyle& style, const BarCase& c) {
    QScrollBar bar(Qt::Vertical);
    bar.resize(17, c.rows);
    bar.setRange(0, c.maximum);
    bar.setValue(c.value);
    QStyleOptionSlider option;
    // Fills the rectangle and the state from the widget, so it has to come before the lines that
    // set the case's own; after them it would overwrite the hovered, pressed or disabled state.
    option.initFrom(&bar);
    option.rect = QRect(0, 0, 17, c.rows);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = c.maximum;
    option.sliderPosition = option.sliderValue = c.value;
    option.pageStep = 10;
    option.singleStep = 1;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = c.active;
    option.state = c.state;
    QImage image(17, c.rows, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. The same fill under both paintings makes the pixels the
    // style leaves alone compare equal.
    image.fill(QColor(0xef, 0xef, 0xef));
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

constexpr QStyle::State kOn = QStyle::State_Enabled;

// The last number is the rows divided by kBandRows, rounded up: one full band gives 1, one row
// more gives 2. The 8 for 286 rows holds while a band has 36 to 40 rows (286 / 36 = 7.9, 286 / 40
// = 7.2); another band height needs new counts here.
const BarCase kCases[] = {
    {"ShortBarPaintedWhole", 30, 0, 0, kOn, QStyle::SC_None, 1},
    {"BarOfExactlyOneBand", BandedScrollBarStyle::kBandRows, 0, 0, kOn, QStyle::SC_None, 1},
    {"OneRowIntoTheSecondBand", BandedScrollBarStyle::kBandRows + 1, 0, 0, kOn, QStyle::SC_None, 2},
    {"TallBarSliderFillsGroove", 286, 0, 0, kOn, QStyle::SC_None, 8},
    {"TallBarSliderAtTop", 286, 100, 0, kOn, QStyle::SC_None, 8},
    {"TallBarSliderAcrossABandEdge", 286, 100, 37, kOn, QStyle::SC_None, 8},
    {"TallBarSliderAtBottom", 286, 100, 100, kOn, QStyle::SC_None, 8},
    {"TallBarDisabled", 286, 100, 50, QStyle::State_None, QStyle::SC_None, 8},
    {"TallBarSliderHovered", 286, 100, 50, kOn | QStyle::State_MouseOver,
     QStyle::SC_ScrollBarSlider, 8},
    {"TallBarSliderPressed", 286, 100, 50, kOn | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider,
     8},
    {"TallBarDownArrowPressed", 286, 100, 50, kOn | QStyle::State_Sunken,
     QStyle::SC_ScrollBarAddLine, 8},
};

TEST(BandedScrollBar, SamePixelsAsPaintedWholeInBandsWhereTall) {
    // Made from the same style name as the one inside CountingStyle, so banding is the only
    // difference between the two images.
    const std::unique_ptr<QStyle> whole(QStyleFactory::create(QApplication::style()->name()));
    for (const BarCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new counter for each case, so drawn starts at 0. The pointer is kept to read the count
        // while banded is still alive.
        auto* counting = new CountingStyle;
        BandedScrollBarStyle banded(counting);
        const QImage expected = Paint(*whole, c);
        const QImage painted = Paint(banded, c);
        EXPECT_EQ(counting->drawn, c.bands);
        // Image equality covers every pixel, so a seam at a band's edge or an arrow drawn twice
        // with blending would show up here.
        EXPECT_TRUE(painted == expected) << "pixels differ from the bar painted whole";
    }
}

TEST(BandedScrollBar, MultiLineEditsWithAScrollBarPaintItInBands) {
    TestDialog dialog;
    auto* data = qobject_cast<QPlainTextEdit*>(dialog.window().item(IDC_DATA));
    ASSERT_NE(data, nullptr);
    // Only the kind of style on the edit's own bar is checked; its pixels and band counts are the
    // test above.
    EXPECT_NE(dynamic_cast<BandedScrollBarStyle*>(data->verticalScrollBar()->style()), nullptr);
}

} // namespace
} // namespace dlgtest
