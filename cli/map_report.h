// How a run through a map prints: each point as "name = value unit" after the transactions
// that read it, --quiet, --json (one line per round with the points and the transactions),
// one line per poll, or CSV rows whose columns are the points' names.
#pragma once

#include "cli/line_loop.h"
#include "cli/map_plan.h"
#include "cli/report.h"
#include "cli/text_out.h"

#include <chrono>
#include <string>
#include <vector>

namespace cli {

struct PointReading {
    const values::Point* point = nullptr;
    std::vector<std::uint16_t> words; // empty: its read brought nothing correct
    std::optional<values::UnitLimit> limit;
    bool within = true;
};

// Each point's words from the records of one round, one record per read of the plan.
std::vector<PointReading> Readings(const MapPlan& plan, const std::vector<Record>& records);
// The points that record `read` covers, as the journal keeps them: [{"name":...,"value":...}].
std::string ReadPointsJson(const MapPlan& plan, std::size_t read, const Record& record);

class MapReport {
public:
    MapReport(const MapPlan& plan, const Invocation& inv, TextOut& out, SayLine say);
    StepResult show(const std::vector<Record>& records, std::chrono::microseconds roundTrip);

private:
    void text(const std::vector<Record>& records, const std::vector<PointReading>& points);
    void json(const std::vector<Record>& records, const std::vector<PointReading>& points,
              const std::string& status);
    void row(const std::vector<Record>& records, const std::vector<PointReading>& points,
             const std::string& status);

    const MapPlan& plan_;
    const Invocation& inv_;
    TextOut& out_;
    SayLine say_;
    bool headerDone_ = false;
};

} // namespace cli
