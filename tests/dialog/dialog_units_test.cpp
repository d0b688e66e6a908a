// Dialog units to pixels, checked against worked figures of the platform's arithmetic.
#include "dialog/dialog_units.h"

#include <gtest/gtest.h>

namespace {

// Checks the integer arithmetic from dialog units to pixels, from the bottom up: rounding in
// MulDiv, base units from font measures, then rectangles and single axes. A horizontal value is
// multiplied by the base width and divided by 4, a vertical one by the base height and divided by
// 8, rounding to nearest. So 503 units at base 6 give 754.5 and end as 755. Each row's note goes
// into the failure trace.
TEST(MulDiv, RoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
        const char* why;
    };
    const Case cases[] = {
        {503, 6, 4, 755, "754.5 rounds up"},
        {13, 12, 8, 20, "19.5 rounds up"},
        {10, 7, 4, 18, "17.5 rounds up"},
        {9, 7, 4, 16, "15.75 rounds up"},
        {5, 7, 4, 9, "8.75 rounds up"},
        {3, 5, 4, 4, "3.75 rounds up"},
        {1, 5, 4, 1, "1.25 rounds down"},
        {-10, 7, 4, -18, "negative halves round away from zero"},
        {10, -7, 4, -18, "sign of either factor"},
        {0, 7, 4, 0, "zero stays zero"},
        {7, 3, 0, -1, "a zero divisor answers -1"},
        {2000000000, 4, 8, 1000000000, "no overflow in the product"},
    };
    // The last row's product is 8000000000, beyond 32 bits although the quotient fits, so the
    // product needs a wider type. The -1 for a zero divisor looks the same as a genuine result of
    // -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(dlg::MulDiv(c.a, c.b, c.c), c.expected);
    }
}

TEST(BaseUnits, AverageWidthFromTheAlphabet) {
    struct Case {
        int alphabet, height, x, y;
        const char* why;
    };
    const Case cases[] = {
        {312, 12, 6, 12, "6 px letters: (312/26+1)/2 = 6"},
        {364, 16, 7, 16, "7 px letters: (14+1)/2 = 7"},
        {338, 13, 7, 13, "13 px per pair rounds up: (13+1)/2 = 7"},
        {350, 13, 7, 13, "13.46 truncates to 13 first"},
        {286, 11, 6, 11, "11 px per pair: (11+1)/2 = 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The width of all 52 letters is divided by 26 and truncated, then one is added and the
        // sum halved: 350 / 26 gives 13, and (13 + 1) / 2 gives 7. The height passes through
        // unchanged.
        const dlg::BaseUnits base = dlg::BaseUnitsFromFont(c.alphabet, c.height);
        EXPECT_EQ(base.x, c.x);
        EXPECT_EQ(base.y, c.y);
    }
}

TEST(DialogRect, ConvertsEachAxisByItsBase) {
    struct Case {
        int x, y, cx, cy;
        dlg::BaseUnits base;
        dlg::PixelRect expected;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 503, 330, {6, 12}, {0, 0, 755, 495}, "client area of a large form"},
        {7, 7, 486, 48, {6, 12}, {11, 11, 729, 72}, "group box: 10.5 and 10.5 round up"},
        {92, 65, 52, 13, {7, 13}, {161, 106, 91, 21}, "edit with 7 x 13 base"},
        {178, 7, 50, 14, {8, 16}, {356, 14, 100, 28}, "even base divides exactly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Position and size are converted separately, each with its own rounding. With base 7 x
        // 13, y = 65 gives 105.625 and becomes 106, while the height 13 gives 21.125 and becomes
        // 21.
        const dlg::PixelRect r = dlg::DialogRectToPixels(c.x, c.y, c.cx, c.cy, c.base);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(DialogRect, SingleAxesMatchTheRect) {
    // Odd bases leave fractions, so both rounding directions show up: 41 * 7 / 4 goes up, 21 * 15
    // / 8 goes down.
    const dlg::BaseUnits base{7, 15};
    EXPECT_EQ(dlg::HorizontalToPixels(41, base), 72); // 71.75
    EXPECT_EQ(dlg::VerticalToPixels(8, base), 15);    // exact
    EXPECT_EQ(dlg::VerticalToPixels(21, base), 39);   // 39.375
}

} // namespace
