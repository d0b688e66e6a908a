// The line-settings text "baud,parity,data,stop" (e.g. "9600,N,8,1"), parsed strictly:
// a text the line cannot take is an error naming the field, never a silent default.
// No Qt here, so the parser can be fuzzed on its own.
#pragma once

#include <string>
#include <string_view>
#include <variant>

struct LineSettings {
    int baud = 9600;
    char parity = 'N'; // one of N, O, E, M (mark), S (space)
    int dataBits = 8;  // 5 to 8
    int stopBits = 1;  // 1 or 2
};

// Either the settings or a message such as: parity "X" is not one of N, O, E, M, S.
using LineSettingsResult = std::variant<LineSettings, std::string>;

LineSettingsResult ParseLineSettings(std::string_view text);

// The canonical text of parsed settings: "9600,N,8,1".
std::string FormatLineSettings(const LineSettings& settings);
