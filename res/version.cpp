#include "res/version.h"

namespace res {
namespace {

constexpr VersionString kStrings[] = {
    {"CompanyName", ""},
    {"FileDescription", "Ravelin Microsoft 基础类应用程序"},
    {"FileVersion", "1, 0, 0, 1"},
    {"InternalName", "Ravelin"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Ravelin.EXE"},
    {"ProductName", "Ravelin 应用程序"},
    {"ProductVersion", "1, 0, 0, 1"},
};

constexpr VersionInfo kVersion{
    .fileVersion = {1, 0, 0, 1},
    .productVersion = {1, 0, 0, 1},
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

std::string_view VersionValue(std::string_view key) {
    for (const auto& entry : kStrings)
        if (entry.key == key)
            return entry.value;
    return {};
}

} // namespace res
