// Any text: the parser either gives settings the line can take, which print and
// parse back to the same, or a message; it never crashes and never half-accepts.
#include "link/line_settings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LineSettingsResult parsed = ParseLineSettings(text);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        Require(message->rfind("line settings \"", 0) == 0);
        return 0;
    }
    const LineSettings& settings = std::get<LineSettings>(parsed);
    Require(settings.baud > 0);
    Require(std::string_view("NOEMS").find(settings.parity) != std::string_view::npos);
    Require(settings.dataBits >= 5 && settings.dataBits <= 8);
    Require(settings.stopBits == 1 || settings.stopBits == 2);
    // Exactly three commas: the four fields, none of them empty.
    std::size_t commas = 0;
    for (const char c : text)
        commas += c == ',' ? 1 : 0;
    Require(commas == 3);

    const std::string printed = FormatLineSettings(settings);
    const LineSettingsResult again = ParseLineSettings(printed);
    Require(std::holds_alternative<LineSettings>(again));
    const LineSettings& back = std::get<LineSettings>(again);
    Require(back.baud == settings.baud && back.parity == settings.parity &&
            back.dataBits == settings.dataBits && back.stopBits == settings.stopBits);
    return 0;
}
