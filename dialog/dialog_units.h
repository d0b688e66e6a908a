// Dialog units to pixels, the way dialog managers do it; pure, needs no display.
#pragma once

namespace dlg {

struct BaseUnits {
    int x; // average character width of the dialog font, pixels
    int y; // character height of the dialog font, pixels
};

struct PixelRect {
    int x, y, width, height;
};

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c);

// Average width from the pixel width of the 52 letters a..z A..Z: (width / 26 + 1) / 2.
BaseUnits BaseUnitsFromFont(int widthOfAlphabet, int fontHeight);

int HorizontalToPixels(int dialogUnits, BaseUnits base); // x * base.x / 4
int VerticalToPixels(int dialogUnits, BaseUnits base);   // y * base.y / 8
PixelRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base);

} // namespace dlg
