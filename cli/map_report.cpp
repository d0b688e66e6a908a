/*
 * Reports a map run by point and not by request. show() folds the results of all records into one
 * exit status, Readings() cuts each reply into the words of its points, and one printer writes
 * them as JSON, as a row or as text. Records must be in the order of the plan's reads, because
 * they are paired by index. A point without words means it was not read, and each printer has its
 * own form for that.
 */
#include "cli/map_report.h"

#include "cli/csv_rows.h"
#include "cli/messages.h"
#include "exchange/status.h"
#include "journal/json_line.h"

namespace cli {

namespace {

std::string ValueWithUnit(const PointReading& p) {
    if (p.words.empty())
        return "";
    const std::string text = Echo(values::PointText(*p.point, p.words));
    return p.point->unit.empty() ? text : text + " " + Echo(p.point->unit);
}

// Empty for a point without a limit, so callers can append it without a test.
std::string OutsideMark(const PointReading& p) {
    return p.within || !p.limit ? "" : " outside " + Echo(p.limit->text);
}

std::string PointJson(const PointReading& p) {
    journal::JsonLine line;
    line.string("name", p.point->name)
        .string("address", values::AddressText({p.point->address, {}, ""}));
    // A point that was not read keeps its place, with a null value and an empty register array.
    if (p.words.empty())
        line.null("value");
    else
        line.raw("value", values::PointJson(*p.point, p.words));
    line.string("unit", p.point->unit);
    std::string registers = "[";
    // The string starts as "[", so a length above 1 means an item is already there: words 1 and 2
    // give "[1" and then "[1,2".
    for (const std::uint16_t w : p.words)
        registers += (registers.size() > 1 ? "," : "") + std::to_string(w);
    line.raw("registers", registers + "]");
    // Both members are left out when the point has no limit, so "within" appears only where
    // something was checked.
    if (p.limit)
        line.string("expect", p.limit->text).raw("within", p.within ? "true" : "false");
    return line.finish(false);
}

std::string ArrayOf(const std::vector<std::string>& items) {
    std::string json = "[";
    for (const std::string& item : items)
        json += (json.size() > 1 ? "," : "") + item;
    return json + "]";
}

// Anything but a correct transaction gives no words, which is how a failure reaches its points as
// not read.
std::vector<std::uint16_t> WordsOf(const Record& r) {
    std::vector<std::uint16_t> words;
    if (r.outcome.status == exchange::Status::Correct)
        for (const ReadValue& v : r.outcome.values)
            words.push_back(static_cast<std::uint16_t>(v.value & 0xFFFFu));
    return words;
}

} // namespace

std::vector<PointReading> Readings(const MapPlan& plan, const std::vector<Record>& records) {
    // Each point starts as not read, and as within only if it has no limit. One whose record never
    // came keeps these values.
    std::vector<PointReading> points(plan.points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = {plan.points[k], {}, plan.limits[k], !plan.limits[k]};
    // Bounded by both lists, as there may be fewer records than planned reads.
    for (std::size_t i = 0; i < plan.reads.size() && i < records.size(); ++i) {
        const std::vector<std::uint16_t> words = WordsOf(records[i]);
        // spans holds indexes into plan.points: one read can cover several points, and each takes
        // its own part of the reply.
        for (const std::size_t k : plan.reads[i].spans) {
            PointReading& p = points[k];
            p.point = plan.points[k];
            const auto own = values::WordsIn(*p.point, plan.reads[i], words);
            // Copied into the reading, because words ends with this pass of the loop.
            p.words.assign(own.begin(), own.end());
            p.limit = plan.limits[k];
            // A limited point that was not read counts as not within. The test for empty words
            // comes first, so WithinUnit is not called without any.
            p.within =
                !p.limit || (!p.words.empty() && values::WithinUnit(*p.limit, *p.point, p.words));
        }
    }
    return points;
}

// Gives the points of a single read as a JSON array. A write, or an index past the reads, gives an
// empty string and not "[]".
std::string ReadPointsJson(const MapPlan& plan, std::size_t read, const Record& record) {
    if (plan.write || read >= plan.reads.size())
        return "";
    const std::vector<std::uint16_t> words = WordsOf(record);
    std::vector<std::string> items;
    for (const std::size_t k : plan.reads[read].spans) {
        // Built without a limit, so these objects carry no "expect" or "within" even when the plan
        // has limits.
        PointReading p{plan.points[k], {}, std::nullopt, true};
        const auto own = values::WordsIn(*p.point, plan.reads[read], words);
        p.words.assign(own.begin(), own.end());
        items.push_back(PointJson(p));
    }
    return ArrayOf(items);
}

MapReport::MapReport(const MapPlan& plan, const Invocation& inv, TextOut& out, SayLine say)
    : plan_(plan), inv_(inv), out_(out), say_(std::move(say)) {}

StepResult MapReport::show(const std::vector<Record>& records,
                           std::chrono::microseconds roundTrip) {
    StepResult result{0, "correct", std::nullopt};
    for (const Record& r : records) {
        const int exit = exchange::ExitStatus(r.outcome.status);
        // The highest exit code wins: codes 0, 3 and 2 leave 3. Among equal codes the first
        // record's status is kept.
        if (exit > result.exit || (result.exit == 0 && exit != 0))
            result = {exit, std::string(exchange::StatusName(r.outcome.status)), std::nullopt};
        if (!r.outcome.response.empty())
            result.roundTrip = roundTrip;
    }
    const std::vector<PointReading> points = Readings(plan_, records);
    bool outside = false;
    for (const PointReading& p : points)
        outside = outside || !p.within;
    // Only a run whose transactions all succeeded can end as "outside". A limited point left
    // unread by a failure also counts as outside, but the failure's exit code stands.
    if (result.exit == 0 && outside)
        result = {kExitOutsideLimits, "outside", result.roundTrip};
    // JSON wins over CSV and poll lines; row() tells those two apart.
    if (inv_.json)
        json(records, points, result.status);
    else if (inv_.line.csv || inv_.line.pollMs)
        row(records, points, result.status);
    else
        text(records, points);
    out_.flush();
    return result;
}

void MapReport::text(const std::vector<Record>& records, const std::vector<PointReading>& points) {
    for (const Record& r : records) {
        if (!inv_.quiet)
            out_ << TextReport(r, false);
        else if (r.outcome.status != exchange::Status::Correct)
            say_(exchange::VerdictOf(r.outcome));
    }
    if (plan_.write && !inv_.quiet)
        out_ << plan_.points.front()->name << " = " << Echo(plan_.value)
             << (plan_.points.front()->unit.empty() ? "" : " " + Echo(plan_.points.front()->unit))
             << "\n";
    // A write has a point but no words, so without this return it would also be listed as "not
    // read".
    if (plan_.write)
        return;
    for (const PointReading& p : points) {
        const std::string value = p.words.empty() ? "not read" : ValueWithUnit(p);
        // An unread point prints an empty line, so line k of the points belongs to point k.
        if (inv_.quiet)
            out_ << (p.words.empty() ? "" : values::PointText(*p.point, p.words)) << "\n";
        else
            out_ << p.point->name << (p.words.empty() ? ": " : " = ") << value << OutsideMark(p)
                 << "\n";
        // The quiet output has neither name nor limit, so a breach is told in full through say_.
        if (inv_.quiet && !p.within)
            say_(p.point->name + " = " + ValueWithUnit(p) + OutsideMark(p));
    }
}

void MapReport::json(const std::vector<Record>& records, const std::vector<PointReading>& points,
                     const std::string& status) {
    std::vector<std::string> transactions;
    for (const Record& r : records) {
        std::string line = JsonReport(r);
        line.pop_back(); // its line end: it is one member of this line
        transactions.push_back(line);
    }
    std::vector<std::string> items;
    for (const PointReading& p : points)
        items.push_back(PointJson(p));
    journal::JsonLine line;
    line.string("command", inv_.command).string("map", *inv_.mapFile).number("slave", inv_.slave);
    line.string("status", status);
    // A write reports the value as it was given; a read lists what the device returned.
    if (plan_.write)
        line.string("point", plan_.points.front()->name).string("value", plan_.value);
    else
        line.raw("points", ArrayOf(items));
    // The items are finished JSON objects, so they are joined raw. The time is that of the first
    // record, or empty when there is none.
    out_ << line.raw("transactions", ArrayOf(transactions))
                .string("time", records.empty() ? "" : records.front().time)
                .finish(true);
}

void MapReport::row(const std::vector<Record>& records, const std::vector<PointReading>& points,
                    const std::string& status) {
    const std::string time = records.empty() ? "" : records.front().time;
    std::vector<std::string> texts;
    for (const PointReading& p : points)
        texts.push_back(p.words.empty() ? "" : values::PointText(*p.point, p.words));
    // show() calls this for CSV or polling, so without CSV it is a poll line, such as "station 3:
    // correct temp=21.5" after the time.
    if (!inv_.line.csv) {
        std::string line = time + " station " + std::to_string(inv_.slave) + ": " + status;
        for (std::size_t k = 0; k < points.size(); ++k)
            line += " " + points[k].point->name + "=" + texts[k] + OutsideMark(points[k]);
        out_ << line << "\n";
        return;
    }
    // The header is written once per report, with the unit beside the name where there is one, as
    // in "flow (l/s)".
    if (!headerDone_) {
        std::vector<std::string> names;
        for (const PointReading& p : points)
            names.push_back(p.point->unit.empty() ? p.point->name
                                                  : p.point->name + " (" + p.point->unit + ")");
        out_ << CsvHeader(names);
        headerDone_ = true;
    }
    // Unread points leave empty fields, so each row has one field per point and lines up with the
    // header.
    out_ << CsvRow(time, inv_.slave, status, texts, points.size());
}

} // namespace cli
