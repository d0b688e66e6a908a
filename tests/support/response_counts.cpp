/*
 * Takes the note counts by regular expression, then counts the hex bytes in the text before the
 * first ellipsis.
 */
#include "tests/support/response_counts.h"

#include <regex>

namespace ravelin_test {

ResponseCounts CountResponse(const std::string& response) {
    ResponseCounts counts;
    std::smatch match;
    if (std::regex_search(response, match, std::regex("(\\d+) more bytes not shown")))
        counts.notShown = std::stoull(match[1]);
    if (std::regex_search(response, match, std::regex("input overrun: (\\d+) bytes dropped")))
        counts.dropped = std::stoull(match[1]);
    const std::size_t notes = response.find("\u2026");
    std::string hex = response.substr(0, notes);
    if (notes != std::string::npos && hex.ends_with("\r\n"))
        hex.resize(hex.size() - 2); // the break before the notes
    counts.hexChars = hex.size();
    // Each byte takes three characters, its space included. In "01 03 \r\n10 " the break at 6
    // moves k to 8, giving 3 bytes shown.
    for (std::size_t k = 0; k + 2 < hex.size(); k += 3) {
        if (hex.compare(k, 2, "\r\n") == 0)
            k -= 1; // a line break is two characters, not three
        else
            ++counts.shown;
    }
    return counts;
}

} // namespace ravelin_test
