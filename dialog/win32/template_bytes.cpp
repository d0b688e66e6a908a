/*
 * Serializes a dialog template into one run of 16-bit words: a header with the font, then one item
 * for each control. TemplateBytes drives the work, the style functions translate the template's
 * flags into Win32 bits, and the Put helpers append to the same vector. The order of the appends
 * is the binary format itself, so moving or dropping one shifts everything after it. Alignment is
 * counted from the start of the vector, which therefore has to begin with the header.
 */
#include "dialog/win32/template_bytes.h"

#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"

#include <charconv>

namespace dlg {
namespace {

// The predefined classes by their atoms, as resource compilers write them.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kEditClass = 0x0081;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint16_t kComboBoxClass = 0x0085;

bool Has(std::uint32_t styles, std::uint32_t style) {
    return (styles & style) != 0;
}

std::uint32_t EditStyles(std::uint32_t s) {
    std::uint32_t style = ES_LEFT;
    if (Has(s, Style::MultiLine))
        style |= ES_MULTILINE;
    if (Has(s, Style::AutoHScroll))
        style |= ES_AUTOHSCROLL;
    if (Has(s, Style::AutoVScroll))
        style |= ES_AUTOVSCROLL;
    if (Has(s, Style::VScroll))
        style |= WS_VSCROLL;
    if (Has(s, Style::ReadOnly))
        style |= ES_READONLY;
    if (Has(s, Style::WantReturn))
        style |= ES_WANTRETURN;
    if (Has(s, Style::Border))
        style |= WS_BORDER;
    return style;
}

// The low style bits mean different things to different window classes, so each result is valid
// only with the class that ClassAtom gives for the same kind. BS_AUTOCHECKBOX and SS_ICON, for
// example, are both 3. A new kind needs a case in both functions.
std::uint32_t KindStyles(const ControlTemplate& control) {
    const std::uint32_t s = control.style;
    switch (control.kind) {
    case Kind::GroupBox:
        return BS_GROUPBOX;
    case Kind::Label:
        return SS_LEFT | (Has(s, Style::NoPrefix) ? SS_NOPREFIX : 0u);
    case Kind::Edit:
        return EditStyles(s);
    case Kind::ComboBox:
        // cy is the opened list, as the dialog manager takes it.
        return CBS_DROPDOWN | CBS_AUTOHSCROLL | (Has(s, Style::Sorted) ? CBS_SORT : 0u) |
               (Has(s, Style::VScroll) ? WS_VSCROLL : 0u);
    case Kind::PushButton:
        return Has(s, Style::DefPushButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    case Kind::CheckBox:
        return Has(s, Style::AutoCheckBox) ? BS_AUTOCHECKBOX : BS_CHECKBOX;
    case Kind::RadioButton:
        return BS_AUTORADIOBUTTON;
    case Kind::Icon:
        return SS_ICON;
    case Kind::Custom:
        break;
    }
    return SS_LEFT;
}

std::uint16_t ClassAtom(Kind kind) {
    switch (kind) {
    case Kind::GroupBox:
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        return kButtonClass;
    case Kind::Edit:
        return kEditClass;
    case Kind::ComboBox:
        return kComboBoxClass;
    case Kind::Label:
    case Kind::Icon:
    case Kind::Custom:
        break;
    }
    return kStaticClass;
}

// The vector counts words, so an odd size lies 2 bytes off a DWORD boundary and one zero word
// mends it: 33 words, 66 bytes, become 68 bytes.
void Align(std::vector<std::uint16_t>& out) {
    if (out.size() % 2 != 0)
        out.push_back(0);
}

// The low word goes first, as a little-endian DWORD lies in memory: 0x50010000 becomes 0x0000,
// 0x5001.
void PutDword(std::vector<std::uint16_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
    out.push_back(static_cast<std::uint16_t>(value >> 16));
}

void PutShort(std::vector<std::uint16_t>& out, int value) {
    out.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
}

void PutString(std::vector<std::uint16_t>& out, std::string_view utf8) {
    for (wchar_t c : Wide(utf8))
        out.push_back(static_cast<std::uint16_t>(c));
    out.push_back(0);
}

// An icon control names its resource; a number is an ordinal, as "128" for IDR_MAINFRAME.
void PutCaption(std::vector<std::uint16_t>& out, const ControlTemplate& control) {
    unsigned ordinal = 0;
    const auto* begin = control.caption.data();
    const auto* end = begin + control.caption.size();
    // The whole caption must be digits to count as an ordinal: "128" becomes 0xFFFF, 0x0080, while
    // "128a" and "70000" are written as names.
    if (control.kind == Kind::Icon && begin != end &&
        std::from_chars(begin, end, ordinal).ptr == end && ordinal <= 0xFFFF) {
        out.push_back(0xFFFF);
        out.push_back(static_cast<std::uint16_t>(ordinal));
        return;
    }
    PutString(out, control.kind == Kind::Custom ? std::string_view{} : control.caption);
}

// Each item has to start on a DWORD boundary, and the strings of the one before may end off it.
// From there the three DWORDs and four shorts keep the id aligned without more padding.
void PutControl(std::vector<std::uint16_t>& out, const ControlTemplate& control) {
    Align(out);
    const Win32Styles styles = ControlStyles(control);
    PutDword(out, 0); // help id
    PutDword(out, styles.exStyle);
    PutDword(out, styles.style);
    PutShort(out, control.x);
    PutShort(out, control.y);
    PutShort(out, control.cx);
    PutShort(out, control.cy);
    PutDword(out, static_cast<std::uint32_t>(control.id));
    // 0xFFFF in place of a class name says that the next word is a predefined class's atom.
    out.push_back(0xFFFF);
    out.push_back(ClassAtom(control.kind));
    PutCaption(out, control);
    out.push_back(0); // no creation data
}

} // namespace

Win32Styles ControlStyles(const ControlTemplate& control) {
    std::uint32_t style = WS_CHILD | KindStyles(control);
    // A component holds its place unseen and takes no focus.
    if (control.kind != Kind::Custom) {
        style |= WS_VISIBLE;
        if (Has(control.style, Style::TabStop))
            style |= WS_TABSTOP;
    }
    // The group mark is kept even on an unseen component, because it bounds the arrow-key and
    // radio button groups of the controls around it.
    if (Has(control.style, Style::Group))
        style |= WS_GROUP;
    return {style, 0};
}

Win32Styles DialogStyles(const DialogTemplate& dialog) {
    const std::uint32_t s = dialog.style;
    // DS_SETFONT promises the font fields after the caption. Without it the dialog manager would
    // not expect the ones that TemplateBytes writes.
    std::uint32_t style = WS_POPUP | DS_SETFONT;
    if (Has(s, Style::Caption))
        style |= WS_CAPTION;
    if (Has(s, Style::SysMenu))
        style |= WS_SYSMENU;
    if (Has(s, Style::MinimizeBox))
        style |= WS_MINIMIZEBOX;
    if (Has(s, Style::MaximizeBox))
        style |= WS_MAXIMIZEBOX;
    if (Has(s, Style::ModalFrame))
        style |= DS_MODALFRAME;
    return {style, Has(s, Style::AppWindow) ? static_cast<std::uint32_t>(WS_EX_APPWINDOW) : 0u};
}

std::vector<std::uint16_t> TemplateBytes(const DialogTemplate& dialog) {
    std::vector<std::uint16_t> out;
    const Win32Styles styles = DialogStyles(dialog);
    out.push_back(1);      // dlgVer
    out.push_back(0xFFFF); // signature: the extended template
    PutDword(out, 0);      // help id
    PutDword(out, styles.exStyle);
    PutDword(out, styles.style);
    // The dialog manager reads exactly this many items, so it has to agree with the loop at the
    // end.
    out.push_back(static_cast<std::uint16_t>(dialog.controls.size()));
    PutShort(out, 0);
    PutShort(out, 0);
    PutShort(out, dialog.cx);
    PutShort(out, dialog.cy);
    out.push_back(0); // no menu
    out.push_back(0); // the dialog class
    PutString(out, dialog.caption);
    out.push_back(static_cast<std::uint16_t>(dialog.pointSize));
    out.push_back(FW_NORMAL);
    out.push_back(DEFAULT_CHARSET << 8); // italic 0, then the character set
    PutString(out, dialog.fontFace);
    for (const ControlTemplate& control : dialog.controls)
        PutControl(out, control);
    return out;
}

} // namespace dlg
