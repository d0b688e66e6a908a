/*
 * Builds the complete plan of a map run before anything is sent, or returns the first error as
 * text for the user. PlanMap loads the map, then either plans one write or picks the points to
 * read, groups them into reads and attaches limits. The map must be stored in the plan first,
 * because the points are pointers into it. Limits run parallel to points, and requests to reads,
 * so later code pairs them by index.
 */
#include "cli/map_plan.h"

#include "cli/messages.h"

#include <fstream>
#include <sstream>

namespace cli {

namespace {

// Far above any device's map; a larger file is no map.
constexpr std::size_t kLargestMap = 1 << 20;

std::variant<values::RegisterMap, UsageError> ReadMap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the failure flag of text, not of in, so it passes the test below and goes
    // to the parser as empty text.
    if (in)
        text << in.rdbuf();
    if (!in)
        return UsageError{"--map " + Echo(path) + ": cannot be read"};
    // Exactly 1048576 bytes still pass; one more is refused before the parser runs.
    if (text.str().size() > kLargestMap)
        return UsageError{"--map " + Echo(path) + ": larger than 1 MiB, no register map"};
    auto parsed = values::ParseMap(text.str());
    if (const auto* e = std::get_if<values::MapError>(&parsed))
        return UsageError{"--map " + Echo(path) + ": " + Escaped(values::MapErrorText(*e))};
    return std::move(std::get<values::RegisterMap>(parsed));
}

Request ReadRequest(const Invocation& inv, const values::PlannedRead& read) {
    return {inv.command,
            ReadFunction(read.table),
            static_cast<std::uint8_t>(inv.slave),
            read.address,
            read.count,
            {},
            exchange::Display::Values};
}

Request WriteRequest(const Invocation& inv, const values::PlannedWrite& w) {
    std::vector<std::int32_t> words(w.words.begin(), w.words.end());
    const bool coil = w.table == values::Table::Coils;
    using F = protocol::Function;
    // A coil takes the single-coil function. For registers the number of words decides: one word
    // uses the single write, while a value of two words becomes one multiple write with a count of
    // 2.
    const F function = coil                ? F::WriteSingleCoil
                       : words.size() == 1 ? F::WriteSingleRegister
                                           : F::WriteMultipleRegisters;
    // Taken while the vector still holds its words, since it is moved into the request below.
    const auto count = static_cast<unsigned>(words.size());
    return {inv.command,
            function,
            static_cast<std::uint8_t>(inv.slave),
            w.address,
            count,
            std::move(words),
            exchange::Display::Values};
}

// --expect NAME=LIMIT, or LIMIT alone for a read of one point.
std::optional<UsageError> Limits(const Invocation& inv, MapPlan& plan) {
    // One empty slot per point, so that index k means the same point in both lists.
    plan.limits.assign(plan.points.size(), std::nullopt);
    for (const std::string& text : inv.line.expects) {
        // The first '=' splits the text: "temp=5..10" gives the name temp and the limit 5..10.
        // Without one the whole text is the limit.
        const std::size_t equals = text.find('=');
        const std::string name = equals == std::string::npos ? "" : text.substr(0, equals);
        const std::string limit = equals == std::string::npos ? text : text.substr(equals + 1);
        bool named = false;
        for (std::size_t k = 0; k < plan.points.size(); ++k) {
            // A bare limit fits only when exactly one point is read. With two points it skips
            // both, and named stays false for the error below.
            if (name.empty() ? plan.points.size() != 1 : plan.points[k]->name != name)
                continue;
            const auto parsed = values::ParseUnitLimit(limit, *plan.points[k]);
            if (!parsed)
                return UsageError{"--expect: \"" + Echo(limit) +
                                  "\" is not a value or MIN..MAX "
                                  "in the unit of " +
                                  plan.points[k]->name};
            // The loop goes on after a match, so a point listed twice gets the limit in both
            // places. A later --expect for the same point replaces the earlier one.
            plan.limits[k] = parsed;
            named = true;
        }
        if (!named)
            return UsageError{"--expect: \"" + Echo(text) + "\" names no point read (NAME=LIMIT" +
                              std::string(plan.points.size() == 1 ? ", or LIMIT" : "") + ")"};
    }
    return std::nullopt;
}

// Needs plan.map to be set. The plan is filled only after the point is found and its value
// accepted; reads stays empty, as a write brings no values back.
std::optional<UsageError> PlanWrite(const Invocation& inv, MapPlan& plan) {
    if (inv.arguments.size() != 2)
        return UsageError{"write takes NAME VALUE (" + std::to_string(inv.arguments.size()) +
                          " given)"};
    const values::Point* p = plan.map->Find(inv.arguments[0]);
    if (p == nullptr)
        return UsageError{"write: no point \"" + Echo(inv.arguments[0]) + "\" in " +
                          Echo(*inv.mapFile) + ", nothing sent"};
    const auto planned = values::WriteOf(*p, inv.arguments[1]);
    if (const auto* why = std::get_if<std::string>(&planned))
        return UsageError{"write: " + Echo(*why) + ", nothing sent"};
    plan.write = true;
    plan.points = {p};
    plan.limits = {std::nullopt};
    // The text is kept as typed, so reports show the value in the user's form and not as register
    // words.
    plan.value = inv.arguments[1];
    plan.requests = {WriteRequest(inv, std::get<values::PlannedWrite>(planned))};
    return std::nullopt;
}

} // namespace

bool IsMapCommand(const std::string& command) {
    return command == "read" || command == "write";
}

protocol::Function ReadFunction(values::Table table) {
    switch (table) {
    case values::Table::Coils:
        return protocol::Function::ReadCoils;
    case values::Table::DiscreteInputs:
        return protocol::Function::ReadDiscreteInputs;
    case values::Table::InputRegisters:
        return protocol::Function::ReadInputRegisters;
    // Holding registers leave the switch for the final return, which gives every path a result.
    case values::Table::HoldingRegisters:
        break;
    }
    return protocol::Function::ReadHoldingRegisters;
}

std::variant<MapPlan, UsageError> PlanMap(const Invocation& inv) {
    if (!inv.mapFile)
        return UsageError{inv.command +
                          ": reads or writes the points of a map, and needs --map FILE"};
    auto read = ReadMap(*inv.mapFile);
    if (auto* error = std::get_if<UsageError>(&read))
        return *error;
    // The map moves to shared storage before any point is looked up. Copies of the plan share that
    // map, so their point pointers stay valid when the plan is returned.
    MapPlan plan;
    plan.map =
        std::make_shared<const values::RegisterMap>(std::move(std::get<values::RegisterMap>(read)));
    if (inv.command == "write") {
        if (!inv.line.expects.empty() || inv.line.pollMs || inv.line.csv)
            return UsageError{"write: takes none of --expect, --poll or --csv"};
        if (const auto error = PlanWrite(inv, plan))
            return *error;
        return plan;
    }
    auto points = values::PointsToRead(*plan.map, inv.arguments);
    if (const auto* why = std::get_if<std::string>(&points))
        return UsageError{"read: " + Echo(*why) + " (" + Echo(*inv.mapFile) + "), nothing sent"};
    plan.points = std::get<std::vector<const values::Point*>>(points);
    plan.reads = values::ReadsOf(plan.points);
    // Requests follow the order of reads, which lets the report match record i with read i.
    for (const values::PlannedRead& r : plan.reads)
        plan.requests.push_back(ReadRequest(inv, r));
    // Comes after the points are set, since limits are matched against their names.
    if (const auto error = Limits(inv, plan))
        return *error;
    return plan;
}

} // namespace cli
