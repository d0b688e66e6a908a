// Dialog templates as data: one table of controls per dialog, in template (= tab) order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dlg {

// Numbers the platform gives these names; windows.h makes them macros of the same values, so
// the Win32 backend includes it after this header (dialog/win32/win32_api.h).
inline constexpr int IDC_STATIC = -1;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int CB_ERR = -1;
// Commands of the standard system-menu entries.
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_MAXIMIZE = 0xF030;
inline constexpr int SC_CLOSE = 0xF060;
inline constexpr int SC_RESTORE = 0xF120;

enum class Kind {
    GroupBox,
    Label,
    Edit,     // single-line, or multi-line with Style::MultiLine
    ComboBox, // editable drop-down
    PushButton,
    CheckBox,
    RadioButton, // checked by a click, the others of its group cleared; Style::Group starts one
    Icon,        // caption names the icon resource
    Custom,      // placeholder for a non-visual component (holds its place, shows nothing)
};

// Control and window styles; only those the layer acts on.
namespace Style {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t TabStop = 1u << 0;
inline constexpr std::uint32_t Group = 1u << 1;
inline constexpr std::uint32_t Border = 1u << 2;
inline constexpr std::uint32_t MultiLine = 1u << 3;
inline constexpr std::uint32_t AutoHScroll = 1u << 4;
inline constexpr std::uint32_t AutoVScroll = 1u << 5;
inline constexpr std::uint32_t VScroll = 1u << 6;
inline constexpr std::uint32_t ReadOnly = 1u << 7;
inline constexpr std::uint32_t WantReturn = 1u << 8;
inline constexpr std::uint32_t Sorted = 1u << 9;
inline constexpr std::uint32_t DefPushButton = 1u << 10;
inline constexpr std::uint32_t AutoCheckBox = 1u << 11;
inline constexpr std::uint32_t NoPrefix = 1u << 12;
// window styles
inline constexpr std::uint32_t Caption = 1u << 16;
inline constexpr std::uint32_t SysMenu = 1u << 17;
inline constexpr std::uint32_t MinimizeBox = 1u << 18;
inline constexpr std::uint32_t MaximizeBox = 1u << 19;
inline constexpr std::uint32_t ModalFrame = 1u << 20;
inline constexpr std::uint32_t AppWindow = 1u << 21; // shown in the task bar
} // namespace Style

struct ControlTemplate {
    int id; // IDC_STATIC for labels and group boxes
    Kind kind;
    std::string_view caption; // UTF-8
    int x, y, cx, cy;         // dialog units; for a combo box cy is its opened list
    std::uint32_t style;
    int labelFor = 0; // a label: id of the control it names (accessible name, buddy)
    std::string_view accessibleName = {}; // a control no label names (e.g. a help text)
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int cx, cy;                // dialog units
    std::string_view fontFace; // asked for by name, with a fallback
    int pointSize;
    std::uint32_t style;
    std::span<const ControlTemplate> controls;
};

} // namespace dlg
