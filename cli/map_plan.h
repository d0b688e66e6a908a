// ravelin-cli --map FILE read [NAME...] / write NAME VALUE: the map read and checked, the
// points a run reaches, the requests that cover them and their limits, all before anything
// is sent.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"
#include "values/map_reads.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace cli {

struct MapPlan {
    std::shared_ptr<const values::RegisterMap> map;       // the points below point into it
    std::vector<const values::Point*> points;             // as the run names them
    std::vector<values::PlannedRead> reads;               // read: one request each
    std::vector<Request> requests;                        // read: per read; write: the one write
    std::vector<std::optional<values::UnitLimit>> limits; // per point
    std::string value;                                    // write: as given, in the point's unit
    bool write = false;
};

// The commands a map serves.
bool IsMapCommand(const std::string& command);

std::variant<MapPlan, UsageError> PlanMap(const Invocation& inv);

// The function that reads a table: 01, 02, 04 or 03.
protocol::Function ReadFunction(values::Table table);

} // namespace cli
