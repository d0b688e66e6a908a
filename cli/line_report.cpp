/*
 * Turns the record of one transaction into output in the form the plan asks for. show() works out
 * the typed or limited values and the exit status, hands the record to one printing method and
 * flushes, so output is complete after each transaction. The printers share the helpers that make
 * value texts, so quiet, poll and CSV output agree on how a value is written. Only the CSV header
 * flag changes between calls; the plan and the output are held by reference and must outlive the
 * report.
 */
#include "cli/line_report.h"

#include "cli/commands.h"
#include "cli/csv_rows.h"
#include "cli/find_report.h"
#include "exchange/status.h"
#include "journal/json_line.h"

#include <cstdio>

namespace cli {

namespace {

// These displays hold one parameter, not a run of registers: ValueColumns gives them a single
// column and ShownValuesOf keeps only the low byte.
bool ShowsParameter(const Request& request) {
    return request.display == exchange::Display::PlcAddr ||
           request.display == exchange::Display::Baud;
}

// Only text closed by a newline counts as a line: "12\n34\n" gives two entries, but "12\n34" gives
// just "12". Empty lines are kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

// The values as --quiet shows them: typed, or in the command's own form.
std::vector<std::string> QuietTexts(const Record& r, const std::vector<ShownValue>& values,
                                    bool typed) {
    // These lines come from splitting a report, so their number need not match that of the values.
    // Callers compare the index with values.size() before they pair the two.
    if (!typed)
        return Lines(QuietReport(r));
    std::vector<std::string> texts;
    for (const ShownValue& v : values)
        texts.push_back(ShownText(v));
    return texts;
}

// What a CSV value column holds, as its header names it: numbers are decimal unless --type
// asks for another form (hex, bits), so a spreadsheet reads them as they are.
std::string CsvType(const Request& request, const LinePlan& plan) {
    switch (request.display) {
    case exchange::Display::PlcAddr:
        return "station";
    case exchange::Display::Baud:
        return "baud";
    case exchange::Display::Values:
    case exchange::Display::Raw:
        break;
    }
    // Bits are tested before the type, so a read of coils is headed "bit" whatever type the plan
    // holds.
    if (exchange::ReadsBits(request.function))
        return "bit";
    return plan.typed ? values::TypeName(plan.type) : values::TypeName(values::Type::U16);
}

// The CSV fields of the values: as --quiet shows them, but registers in decimal unless typed.
std::vector<std::string> CsvTexts(const Record& r, const std::vector<ShownValue>& values,
                                  bool typed) {
    const bool registers =
        r.request.display == exchange::Display::Values && !exchange::ReadsBits(r.request.function);
    if (typed || !registers)
        return QuietTexts(r, values, typed);
    // show() fills the values whenever CSV is on, typed or not, so they can be used here. front()
    // needs each value to hold at least one register.
    std::vector<std::string> texts;
    for (const ShownValue& v : values)
        texts.push_back(std::to_string(v.registers.front()));
    return texts;
}

// ADDR as the reference it was given as, beside its wire address: "40001 = 0x0000".
std::optional<values::Address> ReferenceOf(const Invocation& inv) {
    const CommandRow* row = FindCommand(inv.command);
    // Only a command whose argument pattern begins with 'A' has an address as its first argument.
    // The null and empty tests guard the dereference and the index.
    if (row == nullptr || *row->arguments != 'A' || inv.arguments.empty())
        return std::nullopt;
    const auto parsed = values::ParseAddress(inv.arguments[0]);
    const auto* address = std::get_if<values::Address>(&parsed);
    // An address that names no table was not given as a reference, so there is nothing to print
    // beside the wire address.
    if (address == nullptr || !address->table)
        return std::nullopt;
    return *address;
}

} // namespace

std::vector<std::string> ValueColumns(const Request& request, values::Type type) {
    const bool parameter = ShowsParameter(request);
    const bool text = type == values::Type::Text;
    const unsigned width =
        exchange::ReadsBits(request.function) || parameter ? 1 : values::Width(type);
    // The division drops a remainder: 4 registers at width 2 give 2 columns, and 5 registers still
    // give 2. Text fills one column whatever its length.
    const unsigned count = parameter || text ? 1 : request.count / width;
    std::vector<std::string> names;
    // Names step by the width of a value: from address 0x0010 with width 2 they run 0010, 0012,
    // 0014.
    for (unsigned k = 0; k < count; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%04X",
                      static_cast<unsigned>(request.address) + k * width);
        names.emplace_back(name);
    }
    return names;
}

// The reference is worked out once here, since the arguments are the same for every transaction of
// the run.
LineReport::LineReport(const LinePlan& plan, TextOut& out, SayLine say)
    : plan_(plan), out_(out), say_(std::move(say)), reference_(ReferenceOf(plan.inv)) {}

std::vector<ShownValue> ShownValuesOf(const LinePlan& plan, const Record& r) {
    std::vector<RawValue> raw;
    // For a parameter 0x0102 is cut to 0x02; the other displays keep all 16 bits.
    const unsigned mask = ShowsParameter(r.request) ? 0xFFu : 0xFFFFu;
    for (const ReadValue& v : r.outcome.values)
        raw.push_back({v.address, v.value & mask});
    return ShowValues(raw, plan.type, plan.order, plan.limits);
}

void AddTypedValues(const LinePlan& plan, const Record& r, exchange::Record& kept) {
    // An early return leaves the kept record as it was, with no field partly set.
    if (!plan.typed || r.outcome.values.empty() || exchange::ReadsBits(r.request.function))
        return;
    const std::vector<ShownValue> values = ShownValuesOf(plan, r);
    if (values.empty())
        return;
    kept.type = values::TypeName(plan.type);
    // The order only where it is not the straight one of a 16-bit value (AB).
    const unsigned width = plan.type == values::Type::Text ? 1 : values::Width(plan.type);
    // A two-register type records its order even when it is straight. A one-register type or text
    // leaves the field empty unless another order was chosen.
    kept.order = width > 1 || plan.order != values::Order::Straight
                     ? values::OrderName(plan.order, width)
                     : "";
    kept.typedJson = ShownValuesJson(values, true);
}

StepResult LineReport::show(const Record& r, std::chrono::microseconds lineTime) {
    const LineOptions& o = plan_.inv.line;
    // The console's text and plain JSON show the reply's values as they stand: nothing to
    // type or to hold to a limit.
    const bool asTheyStand = !plan_.typed && plan_.limits.empty() && !o.csv && !o.pollMs &&
                             !(plan_.inv.quiet && !plan_.inv.json);
    // Left empty only where no printer below reads it: text() and the JSON branch test the same
    // typed and limits conditions before they use the values.
    const std::vector<ShownValue> values =
        asTheyStand ? std::vector<ShownValue>() : ShownValuesOf(plan_, r);
    StepResult result;
    result.exit = exchange::ExitStatus(r.outcome.status);
    result.status = std::string(exchange::StatusName(r.outcome.status));
    // A limit can only turn a success into a failure. A transaction that failed by itself keeps
    // its own exit code and status.
    if (result.exit == 0 && AnyOutside(values)) {
        result.exit = kExitOutsideLimits;
        result.status = "outside";
    }
    result.roundTrip = r.response; // when a reply came, whole or not
    result.lineTime = lineTime;
    // A search has its own output, so it comes before the other forms and returns without reaching
    // them.
    if (o.find) {
        found(r, result);
        out_.flush();
        return result;
    }
    // The order of these tests settles combined options: CSV wins over JSON, JSON over poll lines,
    // and poll lines over quiet. pollLine() looks at quiet by itself.
    if (o.csv)
        csv(r, values, result.status);
    else if (plan_.inv.json)
        out_ << JsonReport(r,
                           plan_.typed || !plan_.limits.empty()
                               ? ShownValuesJson(values, plan_.typed)
                               : std::string(),
                           ReferenceMembers());
    else if (o.pollMs)
        pollLine(r, values, result.status);
    else if (plan_.inv.quiet)
        quiet(r, values);
    else
        text(r, values);
    out_.flush();
    return result;
}

void LineReport::found(const Record& r, StepResult& result) {
    const std::vector<values::Match> matches = FindMatches(r, *plan_.inv.line.find);
    // A search without a match uses the same exit code as a broken limit, told apart by the
    // status. If show() has already set "outside", that stays.
    if (result.exit == 0 && matches.empty()) {
        result.exit = kExitOutsideLimits;
        result.status = "none_found";
    }
    const bool correct = r.outcome.status == exchange::Status::Correct;
    if (plan_.inv.json) {
        JsonMembers more = ReferenceMembers();
        more.emplace_back("find", journal::JsonString(*plan_.inv.line.find));
        // null marks a transaction that was not correct, as distinct from a correct one in which
        // nothing matched.
        more.emplace_back("matches", correct ? MatchesJson(matches) : "null");
        out_ << JsonReport(r, {}, more);
        return;
    }
    // Printed under --quiet too, as the match lines below are not given the station.
    if (plan_.stations.size() > 1)
        out_ << "station " << static_cast<int>(r.request.station) << ":\n";
    if (reference_ && !plan_.inv.quiet)
        out_ << values::AddressText(*reference_) << "\n";
    // With --quiet a failure goes through say_, so the output holds matches and no verdicts.
    if (!plan_.inv.quiet)
        out_ << TextReport(r);
    else if (!correct)
        say_(exchange::VerdictOf(r.outcome));
    if (correct)
        out_ << FindLines(matches, *plan_.inv.line.find);
}

JsonMembers LineReport::ReferenceMembers() const {
    if (!reference_)
        return {};
    return {{"reference", journal::JsonString(reference_->reference)}};
}

void LineReport::text(const Record& r, const std::vector<ShownValue>& values) {
    if (plan_.stations.size() > 1)
        out_ << "station " << static_cast<int>(r.request.station) << ":\n";
    if (reference_)
        out_ << values::AddressText(*reference_) << "\n";
    // In this case show() passed no values. Below this return they are filled and may be paired
    // with lines.
    if (!plan_.typed && plan_.limits.empty()) {
        out_ << TextReport(r);
        return;
    }
    // The untyped branch below cuts the value lines out of the full report by the length of this
    // short one, so both must begin with the same text.
    out_ << TextReport(r, false);
    if (plan_.typed) {
        for (const ShownValue& v : values)
            out_ << TypedLine(v) << OutsideMark(v) << "\n";
        return;
    }
    // The console's Read Data lines, one per value, each marked when outside its limit.
    const std::vector<std::string> lines = Lines(TextReport(r).substr(TextReport(r, false).size()));
    // Marks are matched by position, which holds only when there is one line per value; with any
    // other count the lines are printed unmarked.
    for (std::size_t k = 0; k < lines.size(); ++k)
        out_ << lines[k] << (lines.size() == values.size() ? OutsideMark(values[k]) : "") << "\n";
}

void LineReport::quiet(const Record& r, const std::vector<ShownValue>& values) {
    const std::string station =
        plan_.stations.size() > 1 ? std::to_string(r.request.station) + ": " : "";
    const std::vector<std::string> texts = QuietTexts(r, values, plan_.typed);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        out_ << station << texts[k] << "\n";
        // The output keeps the bare value, while the breach is told through say_ with its address.
        // With several stations, 300 at 0x0010 of station 2 begins "2: 0010: 300".
        if (k < values.size() && !values[k].within) {
            char address[16];
            std::snprintf(address, sizeof address, "%04X", values[k].address);
            say_(station + address + ": " + texts[k] + OutsideMark(values[k]));
        }
    }
    // A broadcast gets no reply, so its status is not reported as a failure.
    if (r.outcome.status != exchange::Status::Correct &&
        r.outcome.status != exchange::Status::Broadcast)
        say_(station + exchange::VerdictOf(r.outcome));
}

void LineReport::pollLine(const Record& r, const std::vector<ShownValue>& values,
                          const std::string& status) {
    const std::vector<std::string> texts = QuietTexts(r, values, plan_.typed);
    std::string line = r.time + " station " + std::to_string(r.request.station) + ": ";
    // The short status comes from show() and can be "outside"; the verdict describes the
    // transaction alone and leaves limits to the marks after each value.
    line += plan_.inv.quiet ? status : exchange::VerdictOf(r.outcome);
    if (r.outcome.exception)
        line += " " + ExceptionText(r.outcome);
    for (std::size_t k = 0; k < texts.size(); ++k)
        line += " " + texts[k] + (k < values.size() ? OutsideMark(values[k]) : "");
    out_ << line << "\n";
}

void LineReport::csv(const Record& r, const std::vector<ShownValue>& values,
                     const std::string& status) {
    std::vector<std::string> columns = ValueColumns(r.request, plan_.type);
    // The first transaction printed sets the header for the whole run, so later ones need the same
    // columns.
    if (!headerDone_) {
        const std::string type = " (" + CsvType(r.request, plan_) + ")";
        for (std::string& column : columns)
            column += type;
        out_ << CsvHeader(columns);
        headerDone_ = true;
    }
    // The column count comes from the request, so it stays the same when a reply brings fewer
    // values.
    out_ << CsvRow(r.time, r.request.station, status, CsvTexts(r, values, plan_.typed),
                   columns.size());
}

} // namespace cli
