#include "dialog/dialog_units.h"

#include <cstdint>

namespace dlg {

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1; // the platform's answer for a zero divisor
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    // Round half away from zero: add half the divisor in the direction of the result.
    const bool negative = (product < 0) != (divisor < 0);
    const std::int64_t absProduct = product < 0 ? -product : product;
    const std::int64_t absDivisor = divisor < 0 ? -divisor : divisor;
    const std::int64_t quotient = (absProduct + absDivisor / 2) / absDivisor;
    return static_cast<int>(negative ? -quotient : quotient);
}

BaseUnits BaseUnitsFromFont(int widthOfAlphabet, int fontHeight) {
    return {(widthOfAlphabet / 26 + 1) / 2, fontHeight};
}

int HorizontalToPixels(int dialogUnits, BaseUnits base) {
    return MulDiv(dialogUnits, base.x, 4);
}

int VerticalToPixels(int dialogUnits, BaseUnits base) {
    return MulDiv(dialogUnits, base.y, 8);
}

PixelRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base) {
    return {HorizontalToPixels(x, base), VerticalToPixels(y, base), HorizontalToPixels(cx, base),
            VerticalToPixels(cy, base)};
}

} // namespace dlg
