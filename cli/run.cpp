/*
 * Carries out one parsed command line and returns its exit status. Run checks the usage first,
 * then picks a branch by command name; register commands that have no branch of their own fall
 * through to the plan at the end. Requests for those and for maps are all built, and a broadcast
 * confirmed, before InSession supplies the Session they are sent through. The step functions given
 * to RunLineSteps make the transactions and pass the records to a report. A SerialError thrown on
 * the way ends in Run as the port error status.
 */
#include "cli/run.h"

#include "cli/commands.h"
#include "cli/commission.h"
#include "cli/identify.h"
#include "cli/line_loop.h"
#include "cli/line_plan.h"
#include "cli/line_quiet.h"
#include "cli/line_report.h"
#include "cli/map_plan.h"
#include "cli/map_report.h"
#include "cli/messages.h"
#include "cli/monitor.h"
#include "cli/outcome.h"
#include "cli/refusals.h"
#include "cli/report.h"
#include "cli/scan_settings.h"
#include "cli/session.h"
#include "cli/sweep_run.h"
#include "cli/text_out.h"
#include "exchange/status.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "link/line_settings.h"
#include "link/ports/port_names.h"
#include "link/serial/rs485.h"
#include "link/serial_error.h"

#include <chrono>
#include <optional>
#include <unistd.h>
#include <variant>

namespace cli {

namespace {

// The console lists COM1..COM6; further names are shown when a device is behind them.
constexpr int kListedPorts = 6;
constexpr int kMaxPorts = 255;
// The stations a device can have; 0 is the broadcast address, 248..255 are reserved.
constexpr unsigned kFirstStation = 1;
constexpr unsigned kLastStation = 247;

// The time the request and its reply take on the line, with 3.5 characters of silence; none
// on a line whose settings are not ours (a device server's).
std::chrono::microseconds LineTime(const Record& r) {
    const LineSettingsResult parsed = ParseLineSettings(r.settings);
    const auto* settings = std::get_if<LineSettings>(&parsed);
    // The settings text is empty or does not parse when the line's speed is unknown; zero then
    // stands for no figure.
    if (r.settings.empty() || settings == nullptr)
        return std::chrono::microseconds(0);
    // Only the request and the response are counted, not the separate echo or the passed-over
    // frames: 8 bytes out and 7 back make 15 character times plus the silence.
    const auto bytes = static_cast<long long>(r.outcome.request.size() + r.outcome.response.size());
    return CharacterTime(*settings) * bytes + FrameSilence(*settings);
}

// The command for each station, once or on the --poll schedule; a request for each station is
// built before anything is sent.
int RunCommand(Session& session, const LinePlan& plan, const std::vector<Request>& requests) {
    session.typeReadsAs(plan);
    session.open(plan.inv.settings);
    LineReport report(plan, Out(), Say);
    std::size_t next = 0;
    const auto step = [&](int) {
        // Each call takes the next request and wraps round: with three stations the indexes run 0,
        // 1, 2, 0. The step's own argument is ignored, so the order rests on next alone, and
        // requests must not be empty or the modulo would divide by zero.
        const Request& request = requests[next++ % requests.size()];
        const Record r = session.transact(plan.inv.command, request);
        return report.show(r, LineTime(r));
    };
    return RunLineSteps(plan, session.stops().world(), step, Say);
}

// The station a correct Read PLC Address reply names, as Read Data shows it; none when the
// reply is not correct or names no station a device can have.
std::optional<unsigned> FoundStation(const Outcome& outcome) {
    if (outcome.status != exchange::Status::Correct || outcome.values.empty())
        return std::nullopt;
    // Only the low byte counts: a value of 0x0111 gives station 17, while 0x0100 gives 0 and so no
    // station.
    const unsigned station = outcome.values.front().value & 0xFFu;
    if (station < kFirstStation || station > kLastStation)
        return std::nullopt;
    return station;
}

// What is wrong with a correct Read PLC Address reply that names no station; empty for any
// other reply.
std::string NoStationWhy(const Outcome& outcome) {
    // Scan relies on this split: a reply that is not correct gets an empty text here and is listed
    // as an error, while a correct one without a usable station gets a reason.
    if (outcome.status != exchange::Status::Correct || FoundStation(outcome))
        return "";
    if (outcome.values.empty())
        return "the reply carries no station address";
    const unsigned station = outcome.values.front().value & 0xFFu;
    return "station " + std::to_string(station) + " is no station (" +
           (station == 0 ? "an address of 0 is the broadcast address)"
                         : "a station address is 1..247)");
}

void AddTo(std::string& list, const char* settings) {
    list += (list.empty() ? "" : ", ") + std::string(settings);
}

// After six tries with answers but no station: where each kind of answer came.
int NoStationFound(const std::string& noStation, const std::string& errors) {
    std::string message = "scan: no station found";
    if (!noStation.empty())
        message += "; answers naming no station at " + noStation;
    if (!errors.empty())
        message += "; answers with errors at " + errors;
    Say(message);
    // Something did answer, so the status differs from the NoResponse that Scan returns for a
    // silent line.
    return exchange::ExitStatus(exchange::Status::Mismatch);
}

// scan --sweep; the progress line goes to stderr when that is a terminal.
int Sweep(const Invocation& inv, Session& session) {
    bool opened = false;
    SweepLine line;
    // The first settings open the line and later ones change it, with opened remembering which is
    // due. The callbacks hold references to locals of this function, so they must not be kept
    // after RunSweep returns.
    line.settle = [&](const std::string& settings) {
        opened ? session.change(settings) : session.open(settings);
        opened = true;
    };
    line.transact = [&](const Request& request, int waitMs) {
        return session.transact("scan", request, waitMs);
    };
    // With stderr sent to a file or a pipe, progress stays unset and no control codes end up
    // there.
    if (isatty(STDERR_FILENO))
        line.progress = [](const std::string& text) {
            // The carriage return goes back to the start of the line and the escape sequence
            // clears what a longer earlier text left behind. As no newline follows, the flush is
            // what makes the text appear.
            Err() << "\r" << text << "\x1b[K";
            Err().flush();
        };
    return RunSweep(inv, line);
}

int Commission(const Invocation& inv, Session& session) {
    bool opened = false;
    CommissionLine line;
    line.settle = [&](const std::string& settings) {
        opened ? session.change(settings) : session.open(settings);
        opened = true;
    };
    // Unlike settle, this goes straight to the session and leaves opened as it is, so it is meant
    // for a line that settle has already opened.
    line.reopen = [&](const std::string& settings) { session.reopen(settings); };
    line.transact = [&](const Request& request) { return session.transact("commission", request); };
    return RunCommission(inv, line);
}

int Commission(const Invocation& inv, const Confirm& confirm) {
    // A missing callback is ruled out here, so the next condition can call confirm. Both refusals
    // come before InSession, which is why they can say that nothing was sent.
    if (!inv.yes && !confirm)
        return Refuse(inv.json, kExitUsage,
                      "commission: changes every device on the line; give --yes to confirm when "
                      "stdin is not a terminal (nothing sent)");
    if (!inv.yes && !confirm(CommissionQuestion(inv)))
        return Refuse(inv.json, kExitUsage, "commission: not confirmed, nothing sent");
    return InSession(inv, [&](Session& session) { return Commission(inv, session); });
}

int Scan(const Invocation& inv, Session& session) {
    if (inv.line.sweep)
        return Sweep(inv, session);
    const Request request = PlcAddrRead();
    std::string noStation; // the settings at which a correct reply named no station
    std::string errors;    // those at which something else came back
    // The settings are tried in the array's order and the first one that yields a station ends the
    // scan with status 0, so later settings are not tried.
    for (const char* settings : kScanSettings) {
        // This compares pointers, not text, and picks out the array's first entry, which has to
        // open the line. The entries must differ, because a repeated literal may share the address
        // and would open the line again.
        settings == kScanSettings[0] ? session.open(settings) : session.change(settings);
        const Record r = session.transact("scan", request);
        const std::optional<unsigned> station = FoundStation(r.outcome);
        const std::string why = NoStationWhy(r.outcome);
        // JSON wins over quiet: every try prints its own object, and no separate "found" line
        // follows. With quiet alone, only the station and its settings are printed.
        if (inv.json)
            Out() << JsonReport(r);
        else if (!inv.quiet)
            Out() << settings << ": " << exchange::VerdictOf(r.outcome)
                  << (why.empty() ? "" : ", but " + why) << "\n";
        if (station) {
            if (inv.quiet && !inv.json)
                Out() << *station << "\n" << settings << "\n";
            else if (!inv.json)
                Out() << "found: station " << *station << " at " << settings << "\n";
            return 0;
        }
        // Silence goes into neither list. A correct reply without a station has a reason, so what
        // reaches errors is a reply with another status.
        if (!why.empty())
            AddTo(noStation, settings);
        else if (r.outcome.status != exchange::Status::NoResponse)
            AddTo(errors, settings);
        // Shows each try's line at once, also when the output is buffered, since the next try may
        // have to wait for a reply.
        Out().flush();
    }
    if (!noStation.empty() || !errors.empty())
        return NoStationFound(noStation, errors);
    Say("scan: no controller answered Read PLC Address at 9600 or 19200 baud with parity N, E "
        "or O; try scan --sweep, which asks every station at 1200 to 115200 baud");
    return exchange::ExitStatus(exchange::Status::NoResponse);
}

int ListPorts(const Invocation& inv) {
    for (const PortTarget& target : ResolveComPorts(kMaxPorts)) {
        const int number = ComNumber(target.comName);
        // A COM name the system does not list opens nothing there either, as far as it knows.
        const std::string listed =
            target.choice == PortChoice::Unlisted ? std::string() : target.devicePath;
        // Names up to COM6 are kept even with nothing behind them, so an unlisted COM3 shows "-"
        // while an unlisted COM9 is left out. JSON gives an empty device string instead of the
        // dash.
        if (number > kListedPorts && listed.empty())
            continue;
        const std::string device = listed.empty() ? "-" : listed;
        if (inv.json)
            Out() << journal::JsonLine()
                         .string("port", target.comName)
                         .string("device", listed)
                         .string("why", PortToolTip(target))
                         .finish(true);
        else if (inv.quiet)
            Out() << target.comName << " " << device << "\n";
        else
            Out() << target.comName << "\t" << device << "\t" << PortToolTip(target) << "\n";
    }
    return 0;
}

// The options a run through a map takes: its points give types, orders and addresses.
std::optional<std::string> MapOptionsRefusal(const Invocation& inv) {
    const LineOptions& o = inv.line;
    // Run also sends other commands here when they come with a map file, so this is where a map on
    // a command such as identify is turned down.
    if (!IsMapCommand(inv.command))
        return "--map: names the points of read and write, not of " + inv.command;
    if (o.type || o.order || o.find)
        return inv.command + ": a map gives each point its type and order; --type, --order and "
                             "--find are not for it";
    if (o.stations.size() > 1)
        return inv.command + ": one station at a time (-a N)";
    if (o.count && !o.pollMs)
        return std::string("--count: counts polls, and needs --poll MS");
    if (o.csv && inv.json)
        return std::string("--csv and --json: give one of them");
    if (const auto error = CheckScanOptions(inv))
        return error->message;
    return std::nullopt;
}

// read and write through a map: the requests of a round in turn, once or on the --poll
// schedule; the journal keeps each read's points by name.
int RunMap(Session& session, const Invocation& inv, const MapPlan& map) {
    std::size_t current = 0;
    // The callback reads current when it is called, so it names the points of the request then
    // being sent. That is why the loop in step counts with this shared variable and not one of its
    // own; a local index would leave every read named after request 0.
    session.namePointsBy([&](const Record& r) { return ReadPointsJson(map, current, r); });
    session.open(inv.settings);
    MapReport report(map, inv, Out(), Say);
    // This plan only drives RunLineSteps. It has a single station because one step already sends
    // the whole round, and the report takes its points from the map, not from this type.
    LinePlan steps;
    steps.inv = inv;
    steps.type = values::Type::U16;
    steps.stations = {inv.slave};
    const auto step = [&](int) {
        // The steady clock does not jump when the system time is set. The span covers all the
        // round's transactions, and the report is made once, when every record is in.
        const auto start = std::chrono::steady_clock::now();
        std::vector<Record> records;
        for (current = 0; current < map.requests.size(); ++current)
            records.push_back(session.transact(inv.command, map.requests[current]));
        return report.show(records, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start));
    };
    return RunLineSteps(steps, session.stops().world(), step, Say);
}

int Map(const Invocation& inv, const Confirm& confirm) {
    if (const auto refusal = MapOptionsRefusal(inv))
        return Refuse(inv.json, kExitUsage, *refusal);
    auto planned = PlanMap(inv);
    if (const auto* error = std::get_if<UsageError>(&planned))
        return Refuse(inv.json, kExitUsage, error->message);
    // A reference into planned, which has to stay alive until InSession returns, since RunMap and
    // its callbacks use the map throughout.
    const MapPlan& map = std::get<MapPlan>(planned);
    if (const std::string refusal = Refusal(inv, map.requests, confirm); !refusal.empty())
        return Refuse(inv.json, kExitUsage, refusal);
    return InSession(inv, [&](Session& session) { return RunMap(session, inv, map); });
}

// One request per station, in the plan's order.
std::optional<UsageError> BuildRequests(const LinePlan& plan, std::vector<Request>& requests) {
    // A copy, so that the station can be replaced for each request while the plan stays as it was.
    // Stations 3, 5 and 9 give requests 0, 1 and 2, the order RunCommand walks through.
    Invocation one = plan.inv;
    for (const int station : plan.stations) {
        one.slave = station;
        BuildResult built = BuildRequest(one);
        // The first fault ends the building and may leave requests partly filled; the caller then
        // refuses the run and does not use them.
        if (auto* error = std::get_if<UsageError>(&built))
            return *error;
        requests.push_back(std::get<Request>(built));
    }
    return std::nullopt;
}

} // namespace

int Run(const Invocation& inv, const Confirm& confirm) {
    if (const std::string refusal = UsageRefusal(inv); !refusal.empty())
        return Refuse(inv.json, kExitUsage, refusal);
    try {
        if (inv.command == "commission")
            return Commission(inv, confirm);
        if (inv.command == "monitor")
            return RunMonitor(inv);
        // Tested before identify, scan and list-ports, so a map given with one of those is refused
        // and not silently ignored.
        if (inv.mapFile || IsMapCommand(inv.command))
            return Map(inv, confirm);
        if (inv.command == "identify") {
            if (const std::string refusal = IdentifyRefusal(inv); !refusal.empty())
                return Refuse(inv.json, kExitUsage, refusal);
            return InSession(inv, [&](Session& session) { return Identify(inv, session); });
        }
        if (inv.command == "list-ports" || inv.command == "scan") {
            if (!inv.arguments.empty())
                return Refuse(inv.json, kExitUsage,
                              inv.command + " takes no arguments (" +
                                  std::to_string(inv.arguments.size()) + " given)");
            if (const auto error = CheckScanOptions(inv))
                return Refuse(inv.json, kExitUsage, error->message);
            // These options shape register reads and writes; refusing them here keeps a user from
            // believing that a scan or a port list took them into account.
            if (UsesLineOptions(inv.line))
                return Refuse(inv.json, kExitUsage,
                              inv.command + " takes none of --type, --order, --expect, --poll, "
                                            "--count, --csv or a list of stations");
            if (inv.command == "list-ports")
                return ListPorts(inv);
            return InSession(inv, [&](Session& session) { return Scan(inv, session); });
        }
        const PlanResult planned = PlanLine(inv);
        std::vector<Request> requests;
        std::optional<UsageError> error;
        if (const auto* plan = std::get_if<LinePlan>(&planned))
            error = BuildRequests(*plan, requests);
        else
            error = std::get<UsageError>(planned);
        if (error)
            return Refuse(inv.json, kExitUsage, error->message);
        // With no error set, planned is known to hold a LinePlan, so this get cannot throw.
        const LinePlan& plan = std::get<LinePlan>(planned);
        if (const std::string refusal = Refusal(plan.inv, requests, confirm); !refusal.empty())
            return Refuse(inv.json, kExitUsage, refusal);
        return InSession(plan.inv,
                         [&](Session& session) { return RunCommand(session, plan, requests); });
    } catch (const SerialError& error) {
        // Only SerialError becomes a port error status; an exception of another type passes on to
        // the caller.
        return Refuse(inv.json, kExitPortError, error.what());
    }
}

} // namespace cli
