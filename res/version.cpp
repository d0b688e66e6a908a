/*
 * Keeps the program's version block as compile-time constants and answers queries from it, so
 * nothing is read from the executable at run time.
 */
#include "res/version.h"

#include "res/version_numbers.h"

namespace res {
namespace {

constexpr VersionString kStrings[] = {
    {"CompanyName", ""},
    {"FileDescription", "Ravelin Microsoft 基础类应用程序"},
    {"FileVersion", RAVELIN_VERSION_COMMAS},
    {"InternalName", "Ravelin"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Ravelin.EXE"},
    {"ProductName", "Ravelin 应用程序"},
    {"ProductVersion", RAVELIN_VERSION_COMMAS},
};

// The table name is the translation pair in hex: 0804 is the language and 04B0 is 1200, the code
// page, so they change together.
constexpr VersionInfo kVersion{
    .fileVersion = {kVersionParts[0], kVersionParts[1], kVersionParts[2], kVersionParts[3]},
    .productVersion = {kVersionParts[0], kVersionParts[1], kVersionParts[2], kVersionParts[3]},
    .fileOs = "VOS__WINDOWS32",
    .fileType = "VFT_APP",
    .fileFlags = 0,
    .stringTableName = "080404B0", // Chinese (PRC), Unicode
    .strings = kStrings,
    .translationLanguage = 0x0804,
    .translationCodePage = 1200,
};

} // namespace

const VersionInfo& Version() {
    return kVersion;
}

std::string VersionText() {
    std::string text;
    for (std::uint16_t part : kVersion.productVersion) {
        if (!text.empty())
            text += '.';
        text += std::to_string(part);
    }
    return text;
}

// Keys match exactly, case included. The view returned for a match points at a string literal, so
// a caller may keep it.
std::string_view VersionValue(std::string_view key) {
    for (const auto& entry : kStrings)
        if (entry.key == key)
            return entry.value;
    return {};
}

} // namespace res
