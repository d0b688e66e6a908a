// The anchor for ravelin.exe's start under wine: a bare Win32 dialog with the console's
// controls (the template table of res/, nothing else of the project), made from a
// DLGTEMPLATEEX built here and CreateDialogIndirectParamW, in the same dialog units on the
// same font. It ends as soon as the dialog and its controls have painted the first time, and
// prints the milliseconds from the process's creation to then and its controls by class.
#include "res/templates.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <windows.h>

namespace {

namespace S = dlg::Style;

bool Has(std::uint32_t styles, std::uint32_t style) {
    return (styles & style) != 0;
}

// The template's text as the API takes it: UTF-16, in place in the template.
void PutText(std::vector<std::uint16_t>& out, std::string_view text) {
    if (!text.empty()) {
        const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                            nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(n), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
        out.insert(out.end(), wide.begin(), wide.end());
    }
    out.push_back(0);
}

void PutDword(std::vector<std::uint16_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
    out.push_back(static_cast<std::uint16_t>(value >> 16));
}

void AlignDword(std::vector<std::uint16_t>& out) {
    if (out.size() % 2 != 0)
        out.push_back(0);
}

// The predefined class (0xFFFF, atom) and its styles for each kind of control.
struct ClassAndStyle {
    std::uint16_t atom;
    std::uint32_t style;
};

ClassAndStyle Native(const dlg::ControlTemplate& control) {
    const std::uint32_t s = control.style;
    switch (control.kind) {
    case dlg::Kind::GroupBox:
        return {0x0080, BS_GROUPBOX};
    case dlg::Kind::Label:
        return {0x0082, SS_LEFT};
    case dlg::Kind::Edit: {
        std::uint32_t style = ES_LEFT;
        style |= Has(s, S::MultiLine) ? ES_MULTILINE : 0u;
        style |= Has(s, S::AutoHScroll) ? ES_AUTOHSCROLL : 0u;
        style |= Has(s, S::AutoVScroll) ? ES_AUTOVSCROLL : 0u;
        style |= Has(s, S::VScroll) ? WS_VSCROLL : 0u;
        style |= Has(s, S::ReadOnly) ? ES_READONLY : 0u;
        style |= Has(s, S::Border) ? WS_BORDER : 0u;
        return {0x0081, style};
    }
    case dlg::Kind::ComboBox:
        return {0x0085, CBS_DROPDOWN | CBS_AUTOHSCROLL | (Has(s, S::Sorted) ? CBS_SORT : 0u) |
                            (Has(s, S::VScroll) ? WS_VSCROLL : 0u)};
    case dlg::Kind::PushButton:
        return {0x0080, BS_PUSHBUTTON};
    case dlg::Kind::CheckBox:
        return {0x0080, BS_AUTOCHECKBOX};
    case dlg::Kind::RadioButton:
        return {0x0080, BS_AUTORADIOBUTTON};
    case dlg::Kind::Icon:
        return {0x0082, SS_ICON};
    case dlg::Kind::Custom:
        return {0x0082, SS_LEFT};
    }
    return {0x0082, SS_LEFT};
}

// DLGTEMPLATEEX, then one DLGITEMTEMPLATEEX per control, each on a DWORD boundary.
std::vector<std::uint16_t> BuildTemplate(const dlg::DialogTemplate& dialog) {
    std::vector<std::uint16_t> out;
    out.push_back(1);      // dlgVer
    out.push_back(0xFFFF); // signature: the extended template
    PutDword(out, 0);      // helpID
    PutDword(out, Has(dialog.style, S::AppWindow) ? WS_EX_APPWINDOW : 0u);
    PutDword(out, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                      DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    out.push_back(static_cast<std::uint16_t>(dialog.controls.size()));
    out.push_back(0); // x
    out.push_back(0); // y
    out.push_back(static_cast<std::uint16_t>(dialog.cx));
    out.push_back(static_cast<std::uint16_t>(dialog.cy));
    out.push_back(0); // no menu
    out.push_back(0); // the dialog class
    PutText(out, dialog.caption);
    out.push_back(static_cast<std::uint16_t>(dialog.pointSize));
    out.push_back(FW_NORMAL);
    out.push_back(DEFAULT_CHARSET << 8); // italic 0, charset
    PutText(out, dialog.fontFace);
    for (const dlg::ControlTemplate& control : dialog.controls) {
        AlignDword(out);
        const ClassAndStyle native = Native(control);
        std::uint32_t style = WS_CHILD | WS_VISIBLE | native.style;
        style |= Has(control.style, S::TabStop) ? WS_TABSTOP : 0u;
        style |= Has(control.style, S::Group) ? WS_GROUP : 0u;
        PutDword(out, 0); // helpID
        PutDword(out, 0); // exStyle
        PutDword(out, style);
        out.push_back(static_cast<std::uint16_t>(control.x));
        out.push_back(static_cast<std::uint16_t>(control.y));
        out.push_back(static_cast<std::uint16_t>(control.cx));
        out.push_back(static_cast<std::uint16_t>(control.cy));
        PutDword(out, static_cast<std::uint32_t>(control.id));
        out.push_back(0xFFFF);
        out.push_back(native.atom);
        PutText(out, control.caption);
        out.push_back(0); // no creation data
    }
    return out;
}

// Milliseconds from this process's creation (as the system stamped it) to now.
double MillisSinceCreation() {
    FILETIME created, exited, kernel, user, now;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

double shownMs = -1;

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_PAINT: {
        if (shownMs >= 0)
            return FALSE; // the dialog paints itself as always
        // The first paint: the dialog's, then every control's at once, and the clock stops.
        PAINTSTRUCT paint;
        ::BeginPaint(window, &paint);
        ::EndPaint(window, &paint);
        ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        shownMs = MillisSinceCreation();
        ::PostQuitMessage(0);
        return TRUE;
    }
    case WM_CLOSE:
        ::DestroyWindow(window);
        return TRUE;
    default:
        return FALSE;
    }
}

// "Button=18,ComboBox=6,...": the dialog's child windows by class.
std::string Inventory(HWND dialog) {
    std::map<std::string, int> counts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[64];
        ::GetClassNameA(child, name, sizeof name);
        ++counts[name];
    }
    std::string text;
    for (const auto& [name, count] : counts)
        text += (text.empty() ? "" : ",") + name + "=" + std::to_string(count);
    return text;
}

} // namespace

int main() {
    const std::vector<std::uint16_t> bytes = BuildTemplate(res::ModbusTestDialogTemplate());
    HWND dialog = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
        DialogProc, 0);
    if (dialog == nullptr) {
        std::printf("FAILED: CreateDialogIndirectParamW: error %lu\n", ::GetLastError());
        return 1;
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!::IsDialogMessageW(dialog, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    std::printf("shown_ms=%.1f controls=%s\n", shownMs, Inventory(dialog).c_str());
    ::DestroyWindow(dialog);
    return 0;
}
