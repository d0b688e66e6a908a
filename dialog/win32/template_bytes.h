// A dialog template table as the in-memory DLGTEMPLATEEX that CreateDialogIndirectParamW
// takes: the dialog manager places every control from its dialog units on the dialog font.
#pragma once

#include "dialog/dialog_template.h"

#include <cstdint>
#include <vector>

namespace dlg {

// Window and extended styles of a control or of the dialog, from the template's styles.
struct Win32Styles {
    std::uint32_t style;
    std::uint32_t exStyle;
};
Win32Styles ControlStyles(const ControlTemplate& control);
Win32Styles DialogStyles(const DialogTemplate& dialog);

// WORDs, DWORD-aligned from the start as the template must be.
std::vector<std::uint16_t> TemplateBytes(const DialogTemplate& dialog);

} // namespace dlg
