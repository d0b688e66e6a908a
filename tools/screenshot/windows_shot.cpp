// Runs beside ravelin.exe under wine (tools/screenshot/windows.sh): opens COM1, reads two
// registers from the simulated device behind it, and saves the console's client area as a
// 24-bit BMP; with a second file, the About box's client area too. Then closes the console.
// Usage: windows_shot.exe CONSOLE.bmp [ABOUT.bmp]
#include "res/resource.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr WPARAM kAboutEntry = 0x0010; // the console's system menu entry for its About box

HWND WaitForWindow(const wchar_t* caption) {
    for (int i = 0; i < 300; ++i) {
        if (HWND window = ::FindWindowW(L"#32770", caption))
            return window;
        ::Sleep(100);
    }
    return nullptr;
}

void Send(HWND window, UINT message, WPARAM w, LPARAM l) {
    ::SendMessageTimeoutW(window, message, w, l, SMTO_NORMAL, 15000, nullptr);
}

void SetText(HWND console, int id, const wchar_t* text) {
    Send(::GetDlgItem(console, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// The client area as the window draws it, bottom-up rows of BGR padded to 4 bytes.
bool SaveClient(HWND window, const char* path) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(500); // the children paint from their own messages
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFOHEADER header{sizeof header, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HDC source = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(source, reinterpret_cast<BITMAPINFO*>(&header),
                                        DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const bool copied = ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
    ::GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3U;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof header) + size, 0, 0,
                          static_cast<DWORD>(sizeof file + sizeof header)};
    bool written = false;
    if (std::FILE* out = std::fopen(path, "wb")) {
        written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                  std::fwrite(&header, sizeof header, 1, out) == 1 &&
                  std::fwrite(bits, size, 1, out) == 1;
        written = std::fclose(out) == 0 && written;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, source);
    return copied && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    HWND console = WaitForWindow(L"ModbusRTU Protocol Test");
    if (console == nullptr) {
        std::puts("the console's window did not come");
        return 1;
    }
    for (int i = 0; i < 600 && ::GetWindowTextLengthW(::GetDlgItem(console, IDC_PORT)) == 0; ++i)
        ::Sleep(100); // OnInitDialog fills the port list
    Send(::GetDlgItem(console, IDC_OPEN_PORT), BM_CLICK, 0, 0);
    SetText(console, IDC_READ_ADDR, L"10");
    SetText(console, IDC_READ_COUNT, L"2");
    Send(::GetDlgItem(console, IDC_READ_REGISTER), BM_CLICK, 0, 0); // returns after the wait
    int status = SaveClient(console, argv[1]) ? 0 : 1;
    if (argc > 2) {
        ::PostMessageW(console, WM_SYSCOMMAND, kAboutEntry, 0);
        if (HWND about = WaitForWindow(L"\x5173\x4E8E Ravelin")) { // 关于 Ravelin
            status |= SaveClient(about, argv[2]) ? 0 : 1;
            ::PostMessageW(about, WM_COMMAND, IDOK, 0);
        } else {
            status = 1;
        }
    }
    ::Sleep(300);
    ::PostMessageW(console, WM_CLOSE, 0, 0);
    return status;
}
