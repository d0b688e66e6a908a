// Drives the installer's pages under wine as a user clicks through them: Next on the folder
// page, then on the last page the "Run Ravelin" box, which must be there and ticked; Finish
// must start ravelin.exe, whose window is then closed. Each check prints what broke; the exit
// code says whether any did.
// Usage: installer_drive.exe "<installer window caption>"
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

std::string Narrow(const wchar_t* text) {
    char narrow[512] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

struct Start {
    std::wstring caption;
    HWND window;
};

BOOL CALLBACK FindStart(HWND window, LPARAM param) {
    auto* start = reinterpret_cast<Start*>(param);
    wchar_t text[128] = {};
    wchar_t kind[64] = {};
    ::GetWindowTextW(window, text, 128);
    ::GetClassNameW(window, kind, 64);
    if (std::wstring(kind) == L"#32770" && std::wstring(text).rfind(start->caption, 0) == 0) {
        start->window = window;
        return FALSE;
    }
    return TRUE;
}

// The dialog whose caption begins with `caption` (the installer's ends in a blank).
HWND WaitForWindow(const wchar_t* caption, int tenths) {
    for (int i = 0; i < tenths; ++i) {
        Start start{caption, nullptr};
        ::EnumWindows(&FindStart, reinterpret_cast<LPARAM>(&start));
        if (start.window != nullptr)
            return start.window;
        ::Sleep(100);
    }
    return nullptr;
}

struct Found {
    const wchar_t* text;
    HWND box;
};

BOOL CALLBACK FindBox(HWND child, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    wchar_t text[128] = {};
    ::GetWindowTextW(child, text, 128);
    if (::IsWindowVisible(child) && std::wstring(text) == found->text) {
        found->box = child;
        return FALSE;
    }
    return TRUE;
}

// The visible control with this text anywhere in `window` (the pages are inner dialogs).
HWND ControlWithText(HWND window, const wchar_t* text) {
    Found found{text, nullptr};
    ::EnumChildWindows(window, &FindBox, reinterpret_cast<LPARAM>(&found));
    return found.box;
}

BOOL CALLBACK PrintWindowName(HWND window, LPARAM) {
    wchar_t text[128] = {};
    wchar_t kind[64] = {};
    ::GetWindowTextW(window, text, 128);
    ::GetClassNameW(window, kind, 64);
    if (::IsWindowVisible(window))
        std::printf("  window \"%s\" of class %s\n", Narrow(text).c_str(), Narrow(kind).c_str());
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 64;
    HWND setup = WaitForWindow(argv[1], 600);
    Check(setup != nullptr, "the installer's window \"" + Narrow(argv[1]) + "\" is there");
    if (setup == nullptr) {
        ::EnumWindows(&PrintWindowName, 0); // what is there instead
        return 1;
    }
    HWND next = ::GetDlgItem(setup, IDOK); // Next, Install, Finish: the same button
    ::SendMessageW(next, BM_CLICK, 0, 0); // the folder page: installs into the one it shows
    HWND run = nullptr;
    for (int i = 0; i < 1200 && run == nullptr; ++i) { // until the files are in
        run = ControlWithText(setup, L"Run Ravelin");
        if (run == nullptr)
            ::Sleep(100);
    }
    Check(run != nullptr, "the last page offers \"Run Ravelin\"");
    if (run != nullptr)
        Check(::SendMessageW(run, BM_GETCHECK, 0, 0) == BST_CHECKED, "ticked as it comes");
    wchar_t finish[64] = {};
    ::GetWindowTextW(next, finish, 64);
    Check(Narrow(finish) == "&Finish", "the button says Finish: " + Narrow(finish));
    ::PostMessageW(next, BM_CLICK, 0, 0);
    HWND console = WaitForWindow(L"ModbusRTU Protocol Test", 600);
    Check(console != nullptr, "Finish starts ravelin.exe: its window is there");
    if (console != nullptr)
        ::PostMessageW(console, WM_CLOSE, 0, 0);
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
