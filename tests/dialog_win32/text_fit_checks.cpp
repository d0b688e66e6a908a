// What the dialogs show is readable: every caption fits its control in the dialog's font, and
// the Chinese texts (the About box, the system menu, the full-width colon of Read Data) are
// drawn with glyphs, not the empty boxes of a font that has none.
#include "tests/dialog_win32/check.h"

#undef LoadString // windows.h's name for LoadStringA, not the string table's

#include "dialog/win32/wide_text.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/templates.h"

#include <vector>

namespace wincheck {
namespace {

// The room a control leaves its caption on one line, in pixels of its client area; `dc` has
// the control's font.
int TextRoom(HWND control, HDC dc, LONG style, int width) {
    if (ClassOf(control) != "Button")
        return width;
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        return width - 2 * 8; // the frame's corner on each side of the caption
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        int zero = 0; // the gap after the box is half a digit
        ::GetCharWidth32W(dc, L'0', L'0', &zero);
        return width - (::GetSystemMetrics(SM_CXMENUCHECK) + zero / 2);
    }
    default:
        return width - 2 * (::GetSystemMetrics(SM_CXEDGE) + 1); // the edge and the focus frame
    }
}

std::wstring WithoutMnemonic(std::wstring text) {
    for (std::size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 1))
        text.erase(at, 1);
    return text;
}

// A label wraps at word breaks onto the lines its height holds; everything else has one line.
void CheckFits(HWND control, const std::string& where) {
    wchar_t buffer[256] = {};
    ::GetWindowTextW(control, buffer, 256);
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const bool label = ClassOf(control) == "Static";
    if (buffer[0] == L'\0' || (label && (style & SS_TYPEMASK) > SS_RIGHT))
        return; // no caption, or an icon
    const std::wstring text = label && (style & SS_NOPREFIX) ? buffer : WithoutMnemonic(buffer);
    RECT client{};
    ::GetClientRect(control, &client);
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int room = TextRoom(control, dc, style, client.right);
    std::string shown = dlg::Narrow(text) + "\" in " + where + ": " + std::to_string(extent.cx) +
                        " px of text, " + std::to_string(room) + " px of room";
    if (label && client.bottom >= 2 * extent.cy) {
        RECT wrapped{0, 0, client.right, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped,
                    DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        shown += ", wrapped " + std::to_string(wrapped.right) + " x " +
                 std::to_string(wrapped.bottom) + " px in " + std::to_string(client.right) +
                 " x " + std::to_string(client.bottom);
        Check(wrapped.right <= client.right && wrapped.bottom <= client.bottom, "\"" + shown);
    } else {
        Check(extent.cx <= room && extent.cy <= client.bottom, "\"" + shown);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
}

void CheckCaptionsOf(dlg::Dialog& dialog, const std::string& where) {
    for (HWND child = ::GetWindow(dialog.window().hwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        CheckFits(child, where);
}

// Each character of `text` that the font has no glyph for (GGI_MARK_NONEXISTING_GLYPHS).
std::wstring NoGlyphIn(HFONT font, const std::wstring& text) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    ::GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    std::wstring missing;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (glyphs[i] == 0xFFFF)
            missing += text[i];
    return missing;
}

// The pixels one character leaves, drawn black on white.
std::vector<std::uint32_t> Drawn(HFONT font, wchar_t character) {
    constexpr int kSide = 48;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, kSide, kSide};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::DrawTextW(dc, &character, 1, &all, DT_NOPREFIX | DT_SINGLELINE); // as menus and captions draw
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> drawn(pixels, pixels + kSide * kSide);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return drawn;
}

// Each character of `text` drawn as the box of a character no font has (U+FFFF), or not at
// all: what a menu or caption font shows, the fonts the system links to it included.
std::wstring DrawnAsBox(HFONT font, const std::wstring& text) {
    const std::vector<std::uint32_t> box = Drawn(font, L'\xFFFF');
    const std::vector<std::uint32_t> blank = Drawn(font, L' ');
    std::wstring missing;
    for (wchar_t character : text)
        if (character > 0x7F && (Drawn(font, character) == box || Drawn(font, character) == blank))
            missing += character;
    return missing;
}

HFONT FontOf(dlg::Dialog& dialog, int id) {
    return reinterpret_cast<HFONT>(::SendMessageW(dialog.window().item(id), WM_GETFONT, 0, 0));
}

void CheckSystemFonts(const std::wstring& caption, const std::wstring& menuEntry) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT captionFont = ::CreateFontIndirectW(&metrics.lfCaptionFont);
    HFONT menuFont = ::CreateFontIndirectW(&metrics.lfMenuFont);
    const std::wstring inCaption = DrawnAsBox(captionFont, caption);
    Check(inCaption.empty(), "the About box's caption \"" + dlg::Narrow(caption) +
                                 "\" is drawn in the caption font; boxes for \"" +
                                 dlg::Narrow(inCaption) + "\"");
    const std::wstring inMenu = DrawnAsBox(menuFont, menuEntry);
    Check(inMenu.empty(), "the system menu's \"" + dlg::Narrow(menuEntry) +
                              "\" is drawn in the menu font; boxes for \"" + dlg::Narrow(inMenu) +
                              "\"");
    ::DeleteObject(captionFont);
    ::DeleteObject(menuFont);
}

// A line of Read Data, the tab after its value left out, in the edit's formatting rectangle.
void CheckReadDataLine(dlg::Dialog& form) {
    HWND edit = form.window().item(IDC_READ_DATA);
    RECT format{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const std::wstring line = dlg::Wide("R 0010 \xEF\xBC\x9A" "1010");
    HDC dc = ::GetDC(edit);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    Check(extent.cx <= format.right - format.left,
          "a Read Data line fits its edit: " + std::to_string(extent.cx) + " px of text, " +
              std::to_string(format.right - format.left) + " px of room");
}

} // namespace

void CheckCaptionsFit() {
    Group("captions fit");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    CheckCaptionsOf(form, "the console");
    CheckReadDataLine(form);
    dlg::Dialog about(res::AboutDialogTemplate());
    if (!about.Create())
        return Check(false, "the About box is made");
    CheckCaptionsOf(about, "the About box");
    ::DestroyWindow(about.window().hwnd());
}

void CheckGlyphs() {
    Group("glyphs");
    ConsoleForm form;
    if (!form.Create())
        return Check(false, "the dialog is made");
    const std::wstring colon = dlg::Wide("\xEF\xBC\x9A"); // the full-width colon of Read Data
    Check(NoGlyphIn(FontOf(form, IDC_READ_DATA), colon).empty(),
          "Read Data's font has the full-width colon");
    dlg::Dialog about(res::AboutDialogTemplate());
    if (!about.Create())
        return Check(false, "the About box is made");
    for (HWND child = ::GetWindow(about.window().hwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == "Static" && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            continue;
        wchar_t text[256] = {};
        ::GetWindowTextW(child, text, 256);
        const std::wstring missing = NoGlyphIn(
            reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)), text);
        Check(missing.empty(), "the About box's \"" + dlg::Narrow(text) +
                                   "\" has a glyph for each character; none for \"" +
                                   dlg::Narrow(missing) + "\"");
    }
    wchar_t caption[64] = {};
    ::GetWindowTextW(about.window().hwnd(), caption, 64);
    ::DestroyWindow(about.window().hwnd());
    CheckSystemFonts(caption, WithoutMnemonic(dlg::Wide(res::LoadString(IDS_ABOUTBOX))));
}

} // namespace wincheck
