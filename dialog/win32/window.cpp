// The dialog's window: made by the dialog manager from the template's bytes, its messages
// turned into the dialog's reports.
#include "dialog/win32/window.h"

#include "dialog/edit_limit.h"
#include "dialog/win32/template_bytes.h"
#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"

#include <algorithm>
#include <vector>

namespace dlg {
namespace {

// Created and not yet destroyed, oldest first.
std::vector<HWND>& LiveDialogs() {
    static std::vector<HWND> dialogs;
    return dialogs;
}

// The system's edits take 32767 characters unless told; say it, as the Qt side does.
void LimitEdits(HWND hwnd, const DialogTemplate& tmpl) {
    for (const ControlTemplate& control : tmpl.controls)
        if (control.kind == Kind::Edit && control.id != IDC_STATIC)
            ::SendDlgItemMessageW(hwnd, control.id, EM_SETLIMITTEXT, kEditTextLimit, 0);
}

// A multi-line edit of this dialog without ES_WANTRETURN leaves Enter to the dialog; wine's
// edit keeps it for itself, and with no default button nothing happens.
bool EnterLeftToDialog(HWND dialog, HWND target) {
    if (target == nullptr || ::GetParent(target) != dialog)
        return false;
    wchar_t name[8] = {};
    ::GetClassNameW(target, name, 8);
    const LONG style = ::GetWindowLongW(target, GWL_STYLE);
    return ::lstrcmpiW(name, L"Edit") == 0 && (style & ES_MULTILINE) && !(style & ES_WANTRETURN);
}

} // namespace

struct DialogProc {
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

Window::Window(Dialog& dialog, Dialog* owner) : dialog_(dialog), owner_(owner) {}

Window::~Window() {
    if (hwnd_ != nullptr)
        ::DestroyWindow(hwnd_); // its tooltip window, which it owns, with it
}

HWND Window::item(int id) const {
    return hwnd_ == nullptr ? nullptr : ::GetDlgItem(hwnd_, id);
}

Dialog* Window::dialogOf(HWND hwnd) {
    const auto& dialogs = LiveDialogs();
    if (hwnd == nullptr || std::find(dialogs.begin(), dialogs.end(), hwnd) == dialogs.end())
        return nullptr;
    auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    return window == nullptr ? nullptr : &window->dialog_;
}

HWND Window::activeWindow() {
    auto& dialogs = LiveDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (::IsWindowVisible(*it))
            return *it;
    return dialogs.empty() ? nullptr : dialogs.back();
}

bool Window::create() {
    if (hwnd_ != nullptr)
        return true;
    const std::vector<std::uint16_t> bytes = TemplateBytes(dialog_.dialogTemplate());
    HWND owner = owner_ == nullptr ? nullptr : owner_->window().hwnd();
    hwnd_ = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr),
                                         reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner,
                                         &DialogProc::Proc, reinterpret_cast<LPARAM>(this));
    if (hwnd_ == nullptr)
        return false;
    ::ShowWindow(hwnd_, SW_SHOW);
    return true;
}

int Window::runModal() {
    if (!create())
        return -1;
    MSG message;
    while (!ended_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return result_;
}

void Window::end(int result) {
    result_ = result;
    ended_ = true;
    if (hwnd_ != nullptr)
        ::ShowWindow(hwnd_, SW_HIDE);
}

bool Window::PreTranslateMessage(tagMSG& message) {
    if (hwnd_ == nullptr)
        return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        EnterLeftToDialog(hwnd_, message.hwnd)) {
        pressEnter();
        return true;
    }
    return ::IsDialogMessageW(hwnd_, &message) != FALSE;
}

// Enter as the dialog manager takes it: the default button's click, else IDOK.
void Window::pressEnter() {
    const LRESULT def = ::SendMessageW(hwnd_, DM_GETDEFID, 0, 0);
    const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = item(id);
    if (button != nullptr && !::IsWindowEnabled(button))
        return;
    ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

INT_PTR CALLBACK DialogProc::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        reinterpret_cast<Window*>(lParam)->hwnd_ = hwnd;
        LiveDialogs().push_back(hwnd);
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_NCDESTROY) {
        auto& dialogs = LiveDialogs();
        dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), hwnd), dialogs.end());
        if (self != nullptr)
            self->hwnd_ = nullptr;
        return FALSE;
    }
    return self == nullptr ? FALSE : self->handle(message, wParam);
}

std::intptr_t Window::handle(unsigned message, std::uintptr_t wParam) {
    switch (message) {
    case WM_INITDIALOG: {
        LimitEdits(hwnd_, dialog_.dialogTemplate());
        bool focusFirst = true;
        dialog_.dispatch([&] { focusFirst = dialog_.OnInitDialog(); });
        // TRUE lets the dialog manager focus the first tab stop.
        return focusFirst ? TRUE : FALSE;
    }
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        // The system's own commands stay the system's.
        if ((wParam & 0xFFF0) >= 0xF000)
            return FALSE;
        dialog_.dispatch([this, wParam] { dialog_.OnSysCommand(static_cast<int>(wParam)); });
        return TRUE;
    case WM_CLOSE:
        dialog_.dispatch([this] { dialog_.OnCancel(); });
        return TRUE;
    case WM_SETCURSOR:
        // The controls ask their dialog first: during a wait it answers for all of them.
        if (!WaitCursor::shown())
            return FALSE;
        ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

// Notifications as the dialog's rules take them; which reach a handler is theirs to say.
void Window::command(int id, int code) {
    switch (code) {
    case EN_CHANGE:
    case CBN_EDITCHANGE:
        dialog_.textChanged(id);
        break;
    case CBN_DROPDOWN:
        dialog_.droppedDown(id);
        break;
    case CBN_SELCHANGE:
        showItemTip(id);
        break;
    case BN_CLICKED:
        dialog_.clicked(id);
        break;
    default:
        break;
    }
}

void Window::appendSystemMenuItem(int commandId, std::string_view text) {
    HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr)
        return;
    if (!systemMenuSeparated_) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        systemMenuSeparated_ = true;
    }
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId), Wide(text).c_str());
    const auto said = systemMenuEnabled_.find(commandId);
    if (said != systemMenuEnabled_.end())
        enableSystemMenuItem(commandId, said->second);
}

void Window::enableSystemMenuItem(int commandId, bool enable) {
    systemMenuEnabled_[commandId] = enable;
    HMENU menu = hwnd_ == nullptr ? nullptr : ::GetSystemMenu(hwnd_, FALSE);
    if (menu != nullptr)
        ::EnableMenuItem(menu, static_cast<UINT>(commandId),
                         MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

} // namespace dlg
