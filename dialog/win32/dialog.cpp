// The dialog's window: made by the dialog manager from the template's bytes, its messages
// turned into the backend's handlers.
#include "dialog/win32/dialog.h"

#include "dialog/edit_limit.h"
#include "dialog/win32/data_exchange.h"
#include "dialog/win32/message_box.h"
#include "dialog/win32/template_bytes.h"
#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"

#include <algorithm>
#include <utility>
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
    // Controls with the id IDC_STATIC are left out, because that id is shared and cannot address
    // one control.
    for (const ControlTemplate& control : tmpl.controls)
        if (control.kind == Kind::Edit && control.id != IDC_STATIC)
            ::SendDlgItemMessageW(hwnd, control.id, EM_SETLIMITTEXT, kEditTextLimit, 0);
}

// A multi-line edit of this dialog without ES_WANTRETURN leaves Enter to the dialog; wine's
// edit keeps it for itself, and with no default button nothing happens.
bool EnterLeftToDialog(HWND dialog, HWND target) {
    // Only direct children count. The edit inside a combo box has the combo box as its parent, so
    // its Enter takes the usual path.
    if (target == nullptr || ::GetParent(target) != dialog)
        return false;
    // Longer class names are cut to seven characters, which still cannot equal the four of "Edit".
    wchar_t name[8] = {};
    ::GetClassNameW(target, name, 8);
    const LONG style = ::GetWindowLongW(target, GWL_STYLE);
    return ::lstrcmpiW(name, L"Edit") == 0 && (style & ES_MULTILINE) && !(style & ES_WANTRETURN);
}

} // namespace

// A struct so that Dialog can name it as a friend: the callback needs the private hwnd_ and
// handle().
struct DialogWindow {
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// Only a reference to the template is kept, so the template must outlive the dialog.
Dialog::Dialog(const DialogTemplate& dialogTemplate) : template_(dialogTemplate) {}

Dialog::~Dialog() {
    // WM_NCDESTROY arrives during this call, so Proc clears hwnd_ and the live list while the
    // object's members still exist.
    if (hwnd_ != nullptr)
        ::DestroyWindow(hwnd_); // its tooltip window, which it owns, with it
}

HWND Dialog::activeDialog() {
    // EndDialog only hides a window, so a finished dialog stays in the list and is passed over
    // while another is visible. If none is visible, the newest is returned, which covers a dialog
    // still in OnInitDialog.
    auto& dialogs = LiveDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (::IsWindowVisible(*it))
            return *it;
    return dialogs.empty() ? nullptr : dialogs.back();
}

bool Dialog::Create(HWND owner) {
    // A second call succeeds without making or showing anything, and its owner is ignored.
    if (hwnd_ != nullptr)
        return true;
    const std::vector<std::uint16_t> bytes = TemplateBytes(template_);
    // WM_INITDIALOG is handled before this call returns, so Proc has already set hwnd_ and
    // OnInitDialog has run. `this` travels as the message's lParam.
    hwnd_ = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr),
                                         reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner,
                                         &DialogWindow::Proc, reinterpret_cast<LPARAM>(this));
    if (hwnd_ == nullptr)
        return false;
    ::ShowWindow(hwnd_, SW_SHOW);
    return true;
}

int Dialog::DoModal() {
    if (!Create())
        return -1;
    MSG message;
    // The null window filter takes messages for every window of this thread, not just the
    // dialog's. On WM_QUIT or an error the loop stops without EndDialog, and the result is still
    // the initial -1.
    while (!ended_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return result_;
}

void Dialog::EndDialog(int result) {
    // The window is hidden but not destroyed, so its controls can still be read after DoModal
    // returns. The destructor destroys it.
    result_ = result;
    ended_ = true;
    if (hwnd_ != nullptr)
        ::ShowWindow(hwnd_, SW_HIDE);
}

bool Dialog::PreTranslateMessage(tagMSG& message) {
    if (hwnd_ == nullptr)
        return false;
    // This must come before IsDialogMessageW, which would otherwise let the edit have the key.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        EnterLeftToDialog(hwnd_, message.hwnd)) {
        pressEnter();
        return true;
    }
    return ::IsDialogMessageW(hwnd_, &message) != FALSE;
}

// Enter as the dialog manager takes it: the default button's click, else IDOK.
void Dialog::pressEnter() {
    const LRESULT def = ::SendMessageW(hwnd_, DM_GETDEFID, 0, 0);
    // The high word says whether a default button exists and the low word holds its id: with
    // button 5 as default the id is 5, with none it is IDOK.
    const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = item(id);
    // A missing control is let through: IDOK needs no button of that id, and command() then falls
    // back to OnOK. A disabled default button swallows Enter.
    if (button != nullptr && !::IsWindowEnabled(button))
        return;
    ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

INT_PTR CALLBACK DialogWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        auto* self = reinterpret_cast<Dialog*>(lParam);
        // Set here because handle() and OnInitDialog use hwnd_ below, before Create has received
        // the handle.
        self->hwnd_ = hwnd;
        LiveDialogs().push_back(hwnd);
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer stored yet and are
    // left to the dialog manager.
    auto* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    // This is the last message a window gets. Clearing hwnd_ here, whoever destroyed the window,
    // keeps the destructor from destroying it again.
    if (message == WM_NCDESTROY) {
        auto& dialogs = LiveDialogs();
        dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), hwnd), dialogs.end());
        if (self != nullptr)
            self->hwnd_ = nullptr;
        return FALSE;
    }
    return self == nullptr ? FALSE : self->handle(message, wParam, lParam);
}

std::intptr_t Dialog::handle(unsigned message, std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
    case WM_INITDIALOG: {
        LimitEdits(hwnd_, template_);
        // Keeps its value if OnInitDialog throws, since dispatch() absorbs the error; the first
        // tab stop then gets the focus.
        bool focusFirst = true;
        dispatch([&] { focusFirst = OnInitDialog(); });
        // TRUE lets the dialog manager focus the first tab stop.
        return focusFirst ? TRUE : FALSE;
    }
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    // The low four bits are the system's own and are masked off for the test: 0xF063 gives 0xF060,
    // SC_CLOSE, which goes back to the system and returns as WM_CLOSE. An appended entry therefore
    // needs an id below 0xF000 to reach OnSysCommand.
    case WM_SYSCOMMAND:
        // The system's own commands stay the system's.
        if ((wParam & 0xFFF0) >= 0xF000)
            return FALSE;
        dispatch([this, wParam] { OnSysCommand(static_cast<int>(wParam)); });
        return TRUE;
    // The close box goes straight to OnCancel, while Esc arrives as an IDCANCEL command, where a
    // click handler registered for that id comes first.
    case WM_CLOSE:
        dispatch([this] { OnCancel(); });
        return TRUE;
    default:
        return FALSE;
    }
}

void Dialog::command(int id, int code) {
    // Setting a control's text during a transfer sends its change notification at once; a handler
    // run then would see members and controls half exchanged. Clicks are dropped too, not queued.
    if (exchangeDepth_ > 0)
        return;
    // CBN_EDITCHANGE is the text change of a combo box's edit part, so onTextChanged serves edits
    // and combo boxes alike.
    if (code == EN_CHANGE || code == CBN_EDITCHANGE || code == CBN_DROPDOWN) {
        auto& handlers = code == CBN_DROPDOWN ? dropDown_ : textChanged_;
        const auto found = handlers.find(id);
        if (found != handlers.end()) {
            const auto handler = found->second; // the handler may rebind itself
            dispatch(handler);
        }
        return;
    }
    if (code == CBN_SELCHANGE) {
        showItemTip(id);
        return;
    }
    if (code != BN_CLICKED)
        return;
    // A click sent to a disabled button (BM_CLICK, a stale message) is no click of the user's.
    if (HWND control = item(id); control != nullptr && !::IsWindowEnabled(control))
        return;
    const auto found = clicked_.find(id);
    if (found != clicked_.end()) {
        // Copied for the same reason as above: rebinding the id would destroy the function while
        // it runs.
        const auto handler = found->second;
        // Clicks can nest, for instance when a handler runs a message loop. If button 5's handler
        // leads to a click on 7, the value goes 5, 7, back to 5 and finally 0. dispatch() absorbs
        // exceptions, so the restoring line is reached.
        const int outer = std::exchange(clickedControl_, id);
        dispatch(handler);
        clickedControl_ = outer;
    } else if (id == IDOK) {
        dispatch([this] { OnOK(); });
    } else if (id == IDCANCEL) {
        dispatch([this] { OnCancel(); });
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    // A count rather than a flag: a transfer started inside another goes from 1 to 2 and back to
    // 1, so notifications stay held back until the outer one ends.
    ++exchangeDepth_;
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    --exchangeDepth_;
    return !dx.failed();
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void Dialog::OnSysCommand(int) {}

void Dialog::OnHandlerError(const std::exception&) {}

void Dialog::onClicked(int id, std::function<void()> handler) {
    // A later handler for the same id replaces the earlier one. An empty one still counts as
    // registered, so under IDOK or IDCANCEL it suppresses OnOK or OnCancel.
    clicked_[id] = std::move(handler);
}

void Dialog::onTextChanged(int id, std::function<void()> handler) {
    textChanged_[id] = std::move(handler);
}

void Dialog::onDropDown(int id, std::function<void()> handler) {
    dropDown_[id] = std::move(handler);
}

// The framework's default error handling: the message, and the handler ends there.
void Dialog::dispatch(const std::function<void()>& handler) {
    // Handlers are called from the window procedure, and an exception must not unwind through the
    // system's frames that called it.
    try {
        if (handler)
            handler();
    } catch (const std::exception& error) {
        OnHandlerError(error);
        AfxMessageBox(error.what());
    } catch (...) {
        AfxMessageBox("An unexpected error ended the command.");
    }
}

void Dialog::appendSystemMenuItem(int commandId, std::string_view text) {
    // FALSE yields this window's own copy of the menu, so other windows are unaffected. The window
    // must exist by now; without one the call gives null and nothing is appended.
    HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr)
        return;
    if (!systemMenuSeparated_) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        systemMenuSeparated_ = true;
    }
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId), Wide(text).c_str());
    // A state set before the entry existed had nothing to act on, so the remembered one is applied
    // now.
    const auto said = systemMenuEnabled_.find(commandId);
    if (said != systemMenuEnabled_.end())
        enableSystemMenuItem(commandId, said->second);
}

void Dialog::enableSystemMenuItem(int commandId, bool enable) {
    // Recorded first, so the choice survives when there is no window or entry yet.
    systemMenuEnabled_[commandId] = enable;
    HMENU menu = hwnd_ == nullptr ? nullptr : ::GetSystemMenu(hwnd_, FALSE);
    if (menu != nullptr)
        ::EnableMenuItem(menu, static_cast<UINT>(commandId),
                         MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// Shared images: the system keeps them as long as the program runs.
void Dialog::setIcon(int resourceId) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const struct {
        WPARAM which;
        int width, height;
    } sizes[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
    // Each size is loaded separately, letting the system pick the best matching image for it. If
    // one cannot be loaded, the window keeps what it had for that size.
    for (const auto& size : sizes) {
        HANDLE icon = ::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                   ::GetSystemMetrics(size.width), ::GetSystemMetrics(size.height),
                                   LR_SHARED);
        if (icon != nullptr)
            ::SendMessageW(hwnd_, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
    }
}

bool Dialog::openFolder(const std::string& path) {
    if (::GetFileAttributesW(Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return false; // the shell would say so in a box of its own
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        hwnd_, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // The returned handle is really a number: 42 means opened, while 5 is an error code.
    return result > 32; // the shell's success, by its old convention
}

} // namespace dlg
