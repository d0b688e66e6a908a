// A dialog's calls over the Win32 backend: its window, the modal loop, the system menu, the
// icon and the shell.
#include "dialog/dialog.h"

#include "dialog/win32/wide_text.h"
#include "dialog/win32/win32_api.h"
#include "dialog/win32/window.h"

#include <cstring>

namespace dlg {

Dialog::Dialog(const DialogTemplate& dialogTemplate, Dialog* owner)
    : template_(dialogTemplate), window_(std::make_unique<Window>(*this, owner)) {}

Dialog::~Dialog() = default;

Dialog* Dialog::activeDialog() {
    return Window::dialogOf(Window::activeWindow());
}

bool Dialog::Create() {
    return window_->create();
}

int Dialog::DoModal() {
    return window_->runModal();
}

void Dialog::EndDialog(int result) {
    window_->end(result);
}

// The system carries out its own commands (WM_SYSCOMMAND below 0xF000 only comes here).
void Dialog::OnSysCommand(int) {}

void Dialog::appendSystemMenuItem(int commandId, std::string_view text) {
    window_->appendSystemMenuItem(commandId, text);
}

void Dialog::enableSystemMenuItem(int commandId, bool enable) {
    window_->enableSystemMenuItem(commandId, enable);
}

void Dialog::setItemTip(int comboId, int index, std::string_view tip) {
    window_->setItemTip(comboId, index, tip);
}

// Shared images: the system keeps them as long as the program runs.
void Dialog::setIcon(int resourceId) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const struct {
        WPARAM which;
        int width, height;
    } sizes[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
    for (const auto& size : sizes) {
        HANDLE icon = ::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                   ::GetSystemMetrics(size.width), ::GetSystemMetrics(size.height),
                                   LR_SHARED);
        if (icon != nullptr)
            ::SendMessageW(window_->hwnd(), WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
    }
}

bool Dialog::openFolder(const std::string& path) {
    if (::GetFileAttributesW(Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return false; // the shell would say so in a box of its own
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        window_->hwnd(), L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32; // the shell's success, by its old convention
}

namespace {
HCURSOR cursorBeforeWait = nullptr;
} // namespace

// The window keeps it through WM_SETCURSOR (Window::handle) while the wait runs.
void WaitCursor::show(bool busy) {
    if (busy)
        cursorBeforeWait = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    else
        ::SetCursor(cursorBeforeWait);
}

// As CF_UNICODETEXT, which Windows programs paste; the system owns the memory once it is set.
void SetClipboardText(std::string_view text) {
    if (!::OpenClipboard(Window::activeWindow()))
        return;
    ::EmptyClipboard();
    const std::wstring wide = Wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes); memory != nullptr) {
        std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
        ::GlobalUnlock(memory);
        if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(Window::activeWindow()))
        return text;
    if (HANDLE memory = ::GetClipboardData(CF_UNICODETEXT); memory != nullptr) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(memory))) {
            text = Narrow(wide);
            ::GlobalUnlock(memory);
        }
    }
    ::CloseClipboard();
    return text;
}

} // namespace dlg
