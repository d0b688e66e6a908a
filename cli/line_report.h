// How one transaction of a test-line run prints: typed values and limit marks in text,
// --quiet and --json, one line per poll, or CSV rows; each result marked with its station
// when there are several. Without any of the test-line options it prints as report.h does.
#pragma once

#include "cli/line_loop.h"
#include "cli/line_plan.h"
#include "cli/report.h"
#include "cli/shown_values.h"
#include "cli/text_out.h"
#include "values/references.h"

#include <chrono>

namespace cli {

class LineReport {
public:
    LineReport(const LinePlan& plan, TextOut& out, SayLine say);

    // Prints `r` and says how it came out: a correct read with a value outside its limit
    // exits 5 with the status "outside". `lineTime`: that of its request and reply.
    StepResult show(const Record& r, std::chrono::microseconds lineTime);

private:
    void found(const Record& r, StepResult& result); // --find
    JsonMembers ReferenceMembers() const;
    void text(const Record& r, const std::vector<ShownValue>& values);
    void quiet(const Record& r, const std::vector<ShownValue>& values);
    void pollLine(const Record& r, const std::vector<ShownValue>& values,
                  const std::string& status);
    void csv(const Record& r, const std::vector<ShownValue>& values, const std::string& status);

    const LinePlan& plan_;
    TextOut& out_;
    SayLine say_;
    bool headerDone_ = false;
    std::optional<values::Address> reference_; // ADDR given as a reference
};

// The values of `r` as `plan` shows them: typed, each with its limit.
std::vector<ShownValue> ShownValuesOf(const LinePlan& plan, const Record& r);

// What the journal keeps of a read shown as typed values, beside its registers: the type, the
// word order of a 32-bit type and the values as --json shows them. Nothing without --type,
// and nothing for a write or a read that brought no values.
void AddTypedValues(const LinePlan& plan, const Record& r, exchange::Record& kept);

// The address of each value a request reads, lower first, as CSV names its columns ("0010",
// and the header adds the values' type: "0010 (u16)").
std::vector<std::string> ValueColumns(const Request& request, values::Type type);

} // namespace cli
