// The program's start on Windows: the wide command line as UTF-8 arguments, the same options
// as on Linux, the journal in %LOCALAPPDATA%\Ravelin, then the application object's
// InitInstance, whose console runs in the thread's message loop.
#include "app/command_line.h"
#include "app/modbus_test_app.h"
#include "app/profile_start.h"
#include "dialog/win32/window.h"
#include "journal/journal.h"
#include "loop/event_loop.h"
#include "res/version.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kExitUsage = 64; // as ravelin-cli and plcsim
// For the start-up benchmark (bench/windows/): the program ends once its window has painted.
constexpr std::string_view kExitWhenShown = "--exit-when-shown";

std::string Utf8(const wchar_t* wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(text.size() - 1); // the terminating zero
    return text;
}

std::wstring Utf16(const std::string& text) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

// The arguments after the program's name, from the wide command line.
std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

// A program without a console says it in a box; started from one, on its stream.
void Say(DWORD stream, const std::string& text, UINT icon) {
    const HANDLE handle = ::GetStdHandle(stream);
    DWORD written = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return;
    ::MessageBoxW(nullptr, Utf16(text).c_str(), L"ravelin", MB_OK | icon);
}

int Refuse(const std::string& why) {
    Say(STD_ERROR_HANDLE, "ravelin: " + why + "\nTry 'ravelin --help'.\n", MB_ICONERROR);
    return kExitUsage;
}

// Once the dialog is up and has painted every control, the program ends as when closed.
void EndOnceShown() {
    loop::Post([] {
        const HWND shown = dlg::Window::activeWindow();
        if (shown == nullptr)
            return EndOnceShown(); // not made yet
        ::RedrawWindow(shown, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::PostMessageW(shown, WM_CLOSE, 0, 0);
    });
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::vector<std::string> args = Arguments();
    bool exitWhenShown = false;
    std::erase_if(args, [&](const std::string& arg) {
        return arg == kExitWhenShown ? (exitWhenShown = true) : false;
    });
    CommandLine line = ParseCommandLine(args);
    if (line.help || line.version) {
        Say(STD_OUTPUT_HANDLE, line.help ? UsageText() : "ravelin " + res::VersionText() + "\n",
            MB_ICONINFORMATION);
        return 0;
    }
    if (!line.error.empty())
        return Refuse(line.error);
    if (!line.unknown.empty())
        return Refuse("unknown argument '" + EchoArgument(line.unknown) + "'");
    StartFields fields; // a saved setup's, under the options given
    if (const std::string refusal = TakeProfile(line, fields); !refusal.empty())
        return Refuse(refusal);
    const auto rs485 = Rs485Asked(line);
    if (const auto* refusal = std::get_if<std::string>(&rs485))
        return Refuse(*refusal);
    if (const std::string refusal = EchoRefusal(line); !refusal.empty())
        return Refuse(refusal);

    journal::Journal journal(journal::ChoosePlace(line.noJournal, line.journalFile), "console");
    if (exitWhenShown)
        EndOnceShown();
    CModbusTestApp app(&journal, line.echo, std::get<Rs485Mode>(rs485));
    app.setStartFields(fields);
    if (line.waitMs)
        app.setReplyWait(std::chrono::milliseconds(*line.waitMs));
    app.InitInstance();
    return 0;
}
