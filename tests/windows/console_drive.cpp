// Drives ravelin.exe under wine from another process, as a user's clicks reach it: finds the
// console's dialog, types into its fields (WM_SETTEXT), presses its buttons (BM_CLICK) and
// reads what it shows. COM1 leads to plcsim (an exception at register 0x100), COM2 to a
// plcsim that never answers, COM9 (past the six the selector always has) to a third plcsim. Prints each request it expects on COM1 as "FRAME <hex>", for the
// script to hold against what plcsim logged; each check prints what broke, and the exit code
// says whether any did.
#include "res/resource.h"
#include "tests/support/command_frames.h"
#include "tests/support/console_e2e_cases.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;
HWND console = nullptr;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(n));
    return wide;
}

std::string Narrow(const std::wstring& text) {
    std::string narrow(text.size() * 3, '\0');
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(n));
    return narrow;
}

std::string TextOf(HWND window) {
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                          SMTO_NORMAL, 5000, &got);
    text.resize(got);
    return Narrow(text);
}

std::string Text(int id) {
    return TextOf(::GetDlgItem(console, id));
}

// A message box the console put up instead of going on: its text, and it is answered.
std::string AnswerBox() {
    for (int i = 0; i < 50; ++i) {
        for (HWND window = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window != nullptr;
             window = ::FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            if (window == console || ::GetWindow(window, GW_OWNER) != console)
                continue;
            const std::string text = TextOf(::GetDlgItem(window, 0xFFFF));
            ::PostMessageW(window, WM_COMMAND, IDOK, 0);
            return text;
        }
        ::Sleep(100);
    }
    return {};
}

void SetText(int id, const std::string& text) {
    const std::wstring wide = Wide(text);
    ::SendMessageTimeoutW(::GetDlgItem(console, id), WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(wide.c_str()), SMTO_NORMAL, 5000, nullptr);
}

// Returns once the button's handler has: a transaction's wait included. A handler that
// does not end has put up a message box, which is answered and named.
void Click(int id) {
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(::GetDlgItem(console, id), BM_CLICK, 0, 0, SMTO_NORMAL, 15000,
                              &result) == 0)
        Check(false, "the click on " + std::to_string(id) + " ended; a box said: " + AnswerBox());
}

void SetChecked(int id, bool checked) {
    const bool now = ::SendMessageW(::GetDlgItem(console, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (now != checked)
        Click(id);
}

// The combo box's item with this text, chosen as the list would.
void Choose(int id, const std::string& text) {
    HWND box = ::GetDlgItem(console, id);
    const std::wstring wide = Wide(text);
    ::SendMessageW(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    ::SendMessageW(console, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// "01 03 00 10 " as plcsim logs it on COM1 (or `port`): no trailing space.
void ExpectFrame(const std::string& shown, const char* port = "FRAME") {
    std::string frame = shown;
    while (!frame.empty() && frame.back() == ' ')
        frame.pop_back();
    std::printf("%s %s\n", port, frame.c_str());
    std::fflush(stdout);
}

std::string ListItem(int id, int index) {
    HWND box = ::GetDlgItem(console, id);
    const LRESULT length = ::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return "(none)";
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return Narrow(text);
}

// COM9, which the system lists: after COM6 in the selector, and opened picked or typed.
void FurtherPort() {
    const LRESULT count = ::SendMessageW(::GetDlgItem(console, IDC_PORT), CB_GETCOUNT, 0, 0);
    Check(count == 7 && ListItem(IDC_PORT, 5) == "COM6" && ListItem(IDC_PORT, 6) == "COM9",
          "COM9 follows COM6 in the port list: " + std::to_string(count) + " items, the last " +
              ListItem(IDC_PORT, static_cast<int>(count) - 1));
    const char* ways[] = {"picked", "typed"};
    for (const char* way : ways) {
        Click(IDC_CLOSE_PORT);
        if (std::string(way) == "picked") {
            Choose(IDC_PORT, "COM9");
        } else {
            Choose(IDC_PORT, "COM1");
            SetText(IDC_PORT, "COM9");
        }
        Click(IDC_OPEN_PORT);
        Check(Text(IDC_INFO).rfind("COM9 = COM9", 0) == 0,
              std::string("COM9 ") + way + " opens COM9: " + Text(IDC_INFO));
        SetText(IDC_READ_ADDR, "0");
        SetText(IDC_READ_COUNT, "1");
        Click(IDC_READ_REGISTER);
        ExpectFrame("01 03 00 00 00 01 84 0A", "COM9FRAME");
        Check(Text(IDC_INFO) == "Correct!\r\n",
              std::string("a read on COM9 ") + way + ": " + Text(IDC_INFO) + Text(IDC_RESPONSE));
    }
}

// The system menu's copies, chosen as the menu sends them; what they left on the clipboard.
std::string Copied(int command) {
    ::SendMessageTimeoutW(console, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0, SMTO_NORMAL,
                          5000, nullptr);
    std::string text = "(no clipboard)";
    if (!::OpenClipboard(nullptr))
        return text;
    text = "(no text)";
    if (HANDLE memory = ::GetClipboardData(CF_UNICODETEXT); memory != nullptr) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(memory))) {
            text = Narrow(wide);
            ::GlobalUnlock(memory);
        }
    }
    ::CloseClipboard();
    return text;
}

constexpr int kCopyCli = 0x0030;
constexpr int kCopyFrames = 0x0040;

// The clipboard as the user left it stays until a command has been sent.
void CopiesBeforeAnyCommand() {
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    Check(Copied(kCopyCli) == "(no text)", "before any command the command line copies nothing");
    Check(Copied(kCopyFrames) == "(no text)", "nor the request and response");
}

// The command line names the port by its Windows COM name and quotes for cmd.exe.
void CopiesOfTheLastCommand() {
    const std::string line = Copied(kCopyCli);
    Check(line == "ravelin-cli -p COM1 -s 9600,N,8,1 -a 1 read-registers 0x0100 1",
          "the last command as a ravelin-cli command: " + line);
    const std::string frames = Copied(kCopyFrames);
    Check(frames == "request:  01 03 01 00 00 01 85 F6\r\nresponse: 01 83 02 C0 F1\r\n",
          "its request and response: " + frames);
}

void Commands() {
    for (const auto& c : ravelin_test::kPlcsimCommandCases) {
        for (const auto& field : c.fields)
            SetText(field.id, field.text);
        SetChecked(IDC_WRITE_WORDS, c.words);
        int button = 0;
        for (const auto& command : ravelin_test::kCommands)
            if (std::string(command.name) == c.name)
                button = command.button;
        Check(button != 0, std::string(c.name) + " is a command of the console");
        Click(button);
        const std::string row = std::string(c.name) + " " + c.request;
        ExpectFrame(c.request);
        Check(Text(IDC_REQUEST) == c.request, row + ": the request shown: " + Text(IDC_REQUEST));
        Check(Text(IDC_INFO) == "Correct!\r\n",
              row + ": the verdict: " + Text(IDC_INFO) + " (response " + Text(IDC_RESPONSE) + ")");
        Check(Text(IDC_READ_DATA) == c.readData, row + ": the values: " + Text(IDC_READ_DATA));
    }
}

} // namespace

int main() {
    for (int i = 0; i < 300 && console == nullptr; ++i) {
        console = ::FindWindowW(L"#32770", L"ModbusRTU Protocol Test");
        if (console == nullptr)
            ::Sleep(100);
    }
    Check(console != nullptr, "the console's window is there");
    if (console == nullptr) {
        std::printf("%d failure(s)\n", failures);
        return 1;
    }
    // The window is there before its OnInitDialog has filled it: wait for the port list.
    for (int i = 0; i < 600 && Text(IDC_PORT).empty(); ++i)
        ::Sleep(100);
    Check(Text(IDC_PORT) == "COM1", "COM1 is chosen at the start: " + Text(IDC_PORT));
    Check(!::IsWindowEnabled(::GetDlgItem(console, IDC_READ_REGISTER)),
          "the command set waits for an open port");
    CopiesBeforeAnyCommand();
    Click(IDC_OPEN_PORT);
    Check(::IsWindowEnabled(::GetDlgItem(console, IDC_READ_REGISTER)) != FALSE,
          "COM1 opens: the command set is enabled");

    // plcsim refuses register 0x100 with exception 2.
    SetText(IDC_READ_ADDR, "100");
    SetText(IDC_READ_COUNT, "1");
    Click(IDC_READ_REGISTER);
    ExpectFrame("01 03 01 00 00 01 85 F6");
    Check(Text(IDC_REQUEST) == "01 03 01 00 00 01 85 F6 ", "the exception's request: " + Text(IDC_REQUEST));
    Check(Text(IDC_RESPONSE) == "01 83 02 C0 F1 ", "the exception reply shown: " + Text(IDC_RESPONSE));
    Check(Text(IDC_INFO) == "Function returns an Error Code!\r\n", "its verdict: " + Text(IDC_INFO));
    CopiesOfTheLastCommand();

    Commands();

    // COM2: a line nobody answers on, after the console's wait.
    Click(IDC_CLOSE_PORT);
    Choose(IDC_PORT, "COM2");
    Click(IDC_OPEN_PORT);
    SetText(IDC_READ_ADDR, "0");
    SetText(IDC_READ_COUNT, "1");
    Click(IDC_READ_REGISTER);
    Check(Text(IDC_REQUEST) == "01 03 00 00 00 01 84 0A ", "the silent line's request: " + Text(IDC_REQUEST));
    Check(Text(IDC_INFO) == "Error! No Respond!\r\n", "a silent line: " + Text(IDC_INFO));
    Check(Text(IDC_RESPONSE).empty(), "and no response: " + Text(IDC_RESPONSE));

    FurtherPort();

    ::PostMessageW(console, WM_CLOSE, 0, 0);
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
