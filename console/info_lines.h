// Text for the Information field, an edit control: there a line ends with "\r\n", and a bare
// "\n" shows as no break at all on Windows.
#pragma once

#include <string>
#include <string_view>

namespace console_text {

// `text` as lines of the Information field: each of its lines ended with "\r\n", the last
// one too ("a\nb" gives "a\r\nb\r\n").
inline std::string InfoLines(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        if (c == '\n' && !lines.ends_with('\r'))
            lines += '\r';
        lines += c;
    }
    if (!lines.ends_with("\r\n"))
        lines += "\r\n";
    return lines;
}

} // namespace console_text
