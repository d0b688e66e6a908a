// The dialog's rules through the Win32 backend: the table the Qt backend runs offscreen too
// (tests/support/dialog_behaviour_cases.h).
#include "dialog/win32/wide_text.h"
#include "tests/dialog_win32/check.h"
#include "tests/support/dialog_behaviour_cases.h"

namespace wincheck {
namespace {

namespace bh = ravelin_test::behaviour;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "[" + line + "]";
    return text;
}

// A click as the dialog manager delivers it: BN_CLICKED in WM_COMMAND, which a stale message
// or a program may send to a disabled button too.
class Win32Acts : public bh::Acts {
public:
    void click(dlg::Dialog& dialog, int id) override {
        HWND button = dialog.window().item(id);
        ::SendMessageW(dialog.window().hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
    }
    void type(dlg::Dialog& dialog, int id, const std::string& text) override {
        HWND edit = dialog.window().item(id);
        const std::wstring wide = dlg::Wide(text);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    int ended(dlg::Dialog& dialog) override {
        return dialog.window().ended() ? dialog.window().result() : 0;
    }
};

} // namespace

void CheckBehaviour() {
    Group("the dialog's rules");
    for (const bh::Case& c : bh::Cases()) {
        Win32Acts acts;
        const std::vector<std::string> log = bh::Run(c, acts);
        Check(log == c.log, std::string(c.name) + ": " + Joined(log) + ", not " + Joined(c.log));
    }
}

} // namespace wincheck
