// The platform's default limit on what a user may type or paste into an edit.
#pragma once

namespace dlg {

// Characters, as an edit control takes them by default.
inline constexpr int kEditTextLimit = 32767;

} // namespace dlg
