/*
 * Turns a station list into numbers and picks the worse of two exit statuses. ParseStations cuts
 * the text at commas, reads each item through Station and gives up the whole list at the first bad
 * one; WorseExit compares by Rank, since the status numbers themselves do not follow severity.
 */
#include "cli/stations.h"

#include <charconv>

namespace cli {

namespace {

std::optional<int> Station(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 3 || error != std::errc() ||
        end != text.data() + text.size() || value < 0 || value > kHighestStation)
        return std::nullopt;
    return value;
}

// Where an exit status stands, the worst highest.
int Rank(int status) {
    switch (status) {
    case 0:
        return 0;
    case 5:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 5 + status;
    }
}

} // namespace

std::optional<std::vector<int>> ParseStations(std::string_view text) {
    std::vector<int> stations;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t colon = item.find(':');
        // Empty text, a trailing comma or "5:" leaves an empty piece here, which Station refuses.
        const auto first = Station(item.substr(0, colon));
        const auto last = colon == std::string_view::npos ? first : Station(item.substr(colon + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int s = *first; s <= *last; ++s)
            stations.push_back(s);
        if (comma == std::string_view::npos)
            return stations;
        text.remove_prefix(comma + 1);
    }
}

// WorseExit(5, 1) is 1, as their ranks are 1 and 2; on a tie `a` stays.
int WorseExit(int a, int b) {
    return Rank(b) > Rank(a) ? b : a;
}

} // namespace cli
