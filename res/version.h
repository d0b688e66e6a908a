// The version block: a fixed part and one string table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace res {

struct VersionString {
    std::string_view key;
    std::string_view value;
};

struct VersionInfo {
    std::array<std::uint16_t, 4> fileVersion;
    std::array<std::uint16_t, 4> productVersion;
    std::string_view fileOs;   // the platform the block was made for
    std::string_view fileType; // an application
    std::uint32_t fileFlags;
    std::string_view stringTableName;       // language and code page, as hex
    std::span<const VersionString> strings; // in table order
    std::uint16_t translationLanguage;
    std::uint16_t translationCodePage;
};

const VersionInfo& Version();

// "1.0.0.1": the product version with dots.
std::string VersionText();
// The value of one string of the table; empty when it is not there.
std::string_view VersionValue(std::string_view key);

} // namespace res
