// How wide a help text's lines are on a terminal: code points, not bytes, so that a UTF-8
// character counts once (every text here is narrow; none uses East Asian wide characters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin_test {

inline std::size_t CodePoints(std::string_view line) {
    std::size_t count = 0;
    for (const char c : line)
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    return count;
}

// Each line of `text` wider than `columns`, with its width: "83: <the line>".
inline std::vector<std::string> LinesWiderThan(std::string_view text, std::size_t columns) {
    std::vector<std::string> wide;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (CodePoints(line) > columns)
            wide.push_back(std::to_string(CodePoints(line)) + ": " + std::string(line));
        start = end + 1;
    }
    return wide;
}

} // namespace ravelin_test
