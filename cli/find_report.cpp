/*
 * Turns the registers of one reply into the types and orders under which they read as a wanted
 * value, then writes those matches as text lines or as a JSON array. The search itself is
 * values::FindValue, whose order both writers keep.
 */
#include "cli/find_report.h"

#include "cli/messages.h"
#include "exchange/status.h"
#include "journal/json_line.h"

namespace cli {

std::vector<values::Match> FindMatches(const Record& r, const std::string& wanted) {
    if (r.outcome.status != exchange::Status::Correct)
        return {};
    std::vector<std::uint16_t> registers;
    for (const ReadValue& v : r.outcome.values)
        registers.push_back(static_cast<std::uint16_t>(v.value & 0xFFFFu));
    return values::FindValue(registers, wanted);
}

std::string FindLines(const std::vector<values::Match>& matches, const std::string& wanted) {
    if (matches.empty())
        return "no type and order reads as " + Echo(wanted) + "\n";
    std::string lines;
    for (const values::Match& m : matches)
        lines += Echo(values::MatchLine(m)) + "\n";
    return lines;
}

std::string MatchesJson(const std::vector<values::Match>& matches) {
    std::string json = "[";
    for (const values::Match& m : matches) {
        // Text is named with width 1, as its orders are those of a single register, AB or BA.
        const unsigned width = m.type == values::Type::Text ? 1 : values::Width(m.type);
        // The opening bracket makes the size 1, so the first object gets no comma. No matches give
        // "[]".
        json +=
            (json.size() > 1 ? "," : "") + journal::JsonLine()
                                               .string("type", values::TypeName(m.type))
                                               .string("order", values::OrderName(m.order, width))
                                               .string("value", m.shown)
                                               .raw("exact", m.exact ? "true" : "false")
                                               .finish(false);
    }
    return json + "]";
}

} // namespace cli
