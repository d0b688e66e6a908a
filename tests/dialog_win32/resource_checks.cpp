// The icon and the version block linked in as Win32 resources, read back from the program
// against res/'s own data.
#include "dialog/win32/wide_text.h"
#include "res/templates.h"
#include "res/version.h"
#include "tests/dialog_win32/check.h"

namespace wincheck {
namespace {

// Reads the version resource from the running program's own file. An empty result stands for no
// block or a failed read, and the caller must test for it before querying.
std::vector<char> OwnVersionBlock() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &handle);
    std::vector<char> block(size);
    // The size is tested first, so nothing is read into an empty buffer.
    if (size == 0 || !::GetFileVersionInfoW(path, 0, size, block.data()))
        block.clear();
    return block;
}

// The value found is a pointer into the block, not a copy, so it is converted to a string of its
// own before returning. A key that is missing gives "(none)", which then shows in the failure
// message.
std::string StringOf(std::vector<char>& block, const std::string& table, std::string_view key) {
    const std::wstring query = dlg::Wide("\\StringFileInfo\\" + table + "\\" + std::string(key));
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr)
        return "(none)";
    // For a string the length counts characters with the closing null: "1.0" is reported as 4 and
    // read as 3. A length of 0 is kept apart, since 0 - 1 would wrap round to a huge unsigned
    // number.
    return dlg::Narrow(std::wstring_view(value, length > 0 ? length - 1 : 0));
}

} // namespace

void CheckResources() {
    Group("resources");
    Check(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128)) != nullptr,
          "the icon IDR_MAINFRAME is in the program");
    {
        dlg::Dialog about(res::AboutDialogTemplate());
        if (about.Create()) {
            // GW_CHILD gives the first control in the window order, so this relies on the icon
            // being the first control in the About template.
            HWND icon = ::GetWindow(about.window().hwnd(), GW_CHILD);
            Check(::SendMessageW(icon, STM_GETICON, 0, 0) != 0, "the About box shows it");
        }
    }
    std::vector<char> block = OwnVersionBlock();
    Check(!block.empty(), "the program has a version block");
    // Every query below points into this block, so without one there is nothing more to compare.
    if (block.empty())
        return;
    const res::VersionInfo& version = res::Version();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    Check(fixed != nullptr && HIWORD(fixed->dwFileVersionMS) == version.fileVersion[0] &&
              LOWORD(fixed->dwFileVersionMS) == version.fileVersion[1] &&
              HIWORD(fixed->dwFileVersionLS) == version.fileVersion[2] &&
              LOWORD(fixed->dwFileVersionLS) == version.fileVersion[3],
          "the file version is the project's");
    Check(fixed != nullptr && fixed->dwFileOS == VOS__WINDOWS32 && fixed->dwFileType == VFT_APP,
          "an application for Win32");
    const std::string table(version.stringTableName);
    // Walks the project's own list, so a string added there is looked for in the program without a
    // change here.
    for (const res::VersionString& entry : version.strings) {
        const std::string got = StringOf(block, table, entry.key);
        Check(got == entry.value, std::string(entry.key) + " is \"" + std::string(entry.value) +
                                      "\", not \"" + got + "\"");
    }
    WORD* translation = nullptr;
    ::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translation), &length);
    // Here the length is in bytes, not characters: a language and a code page, two WORDs, make 4.
    // It is tested before the second one is read.
    Check(translation != nullptr && length >= 4 && translation[0] == version.translationLanguage &&
              translation[1] == version.translationCodePage,
          "the translation is Chinese (PRC), Unicode");
}

} // namespace wincheck
