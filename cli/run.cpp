#include "cli/run.h"

#include "cli/commands.h"
#include "cli/commission.h"
#include "cli/line_loop.h"
#include "cli/line_plan.h"
#include "cli/line_report.h"
#include "cli/messages.h"
#include "cli/outcome.h"
#include "cli/port.h"
#include "cli/report.h"
#include "cli/scan_settings.h"
#include "cli/stop_signals.h"
#include "cli/sweep_run.h"
#include "cli/text_out.h"
#include "exchange/echo.h"
#include "exchange/status.h"
#include "journal/journal.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "link/line_settings.h"
#include "link/port_names.h"
#include "link/rs485.h"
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

std::string Now() {
    return journal::UtcTimeText(journal::Clock::now());
}

// --rs485, else RAVELIN_RS485: the mode, or the refusal of the environment's value.
std::variant<Rs485Mode, std::string> Rs485Asked(const Invocation& inv) {
    if (inv.rs485)
        return *inv.rs485;
    return Rs485FromEnvironment();
}

journal::Journal OpenJournal(const Invocation& inv) {
    return journal::Journal(journal::ChoosePlace(inv.noJournal, inv.journalFile), "cli");
}

class Session {
public:
    explicit Session(const Invocation& inv)
        : inv_(inv), journal_(OpenJournal(inv)), echo_(inv.echo || exchange::EchoFromEnvironment()) {
        const auto rs485 = Rs485Asked(inv);
        journal_.setProgramName(kProgram);
        port_.setEcho(echo_);
        if (const auto* mode = std::get_if<Rs485Mode>(&rs485); mode) // refused before, else
            port_.setRs485(*mode);
    }

    void open(const std::string& settings) {
        try {
            port_.open(inv_.port, settings);
        } catch (const SerialError& error) {
            journal_.error(inv_.port, port_.device(), error.what());
            throw;
        }
        if (const std::string warning = port_.warning(); !warning.empty())
            Say("warning: " + warning);
        settings_ = settings;
        const Rs485State direction = port_.rs485();
        journal_.opened(inv_.port, port_.device(), settings, Rs485ModeName(direction.mode),
                        Rs485ControlName(direction.control));
    }
    void reopen(const std::string& settings) {
        journal_.closed(inv_.port, port_.device());
        settings_.clear();
        open(settings);
    }
    void change(const std::string& settings) {
        settings_ = settings;
        port_.applySettings(settings);
    }
    ~Session() {
        if (!settings_.empty()) // opened
            journal_.closed(inv_.port, port_.device());
    }

    // The journal keeps each read's values as `plan` shows them too (--type).
    void typeReadsAs(const LinePlan& plan) { typing_ = &plan; }

    // One transaction, printed as asked and written to the journal; `waitMs` 0 is --wait.
    Record transact(const std::string& command, const Request& request, int waitMs = 0) {
        Record r;
        r.command = command;
        r.port = inv_.port;
        r.device = port_.device();
        r.settings = FormatLineSettings(std::get<LineSettings>(ParseLineSettings(settings_)));
        r.request = request;
        r.time = Now();
        const exchange::Frame frame = exchange::BuildFrame(request);
        const Bytes sent(frame.sent().begin(), frame.sent().end());
        if (inv_.verbose) {
            Err() << "tx " << journal::HexText(sent) << '\n';
            Err().flush();
        }
        const Bytes response = port_.transact(sent, frame.info, waitMs > 0 ? waitMs : inv_.waitMs,
                                              r.elapsedMs);
        if (inv_.verbose) {
            Err() << "rx " << journal::HexText(response) << '\n';
            Err().flush();
        }
        r.outcome = exchange::Judge(request, response, echo_);
        log(r);
        return r;
    }

private:
    void log(const Record& r) {
        journal::Transaction t = r.outcome.record;
        t.command = r.command;
        t.port = r.port;
        t.device = r.device;
        t.settings = r.settings;
        if (typing_ != nullptr)
            AddTypedValues(*typing_, r, t);
        journal_.transaction(t);
    }

    const Invocation& inv_;
    journal::Journal journal_;
    Port port_;
    std::string settings_;
    bool echo_ = false;
    const LinePlan* typing_ = nullptr;
};

// The command for each station, once or on the --poll schedule; a request for each station is
// built before anything is sent.
int RunCommand(const LinePlan& plan, const std::vector<Request>& requests) {
    Session session(plan.inv);
    session.typeReadsAs(plan);
    session.open(plan.inv.settings);
    LineReport report(plan, Out(), Say);
    std::optional<StopSignals> stops;
    if (plan.inv.line.pollMs)
        stops.emplace();
    std::size_t next = 0;
    const auto step = [&](int) {
        const Request& request = requests[next++ % requests.size()];
        const auto start = std::chrono::steady_clock::now();
        const Record r = session.transact(plan.inv.command, request);
        return report.show(r, std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - start));
    };
    return RunLineSteps(plan, stops ? stops->world() : PollWorld{}, step, Say);
}

// The station a correct Read PLC Address reply names, as Read Data shows it; none when the
// reply is not correct or names no station a device can have.
std::optional<unsigned> FoundStation(const Outcome& outcome) {
    if (outcome.status != STATUS_CORRECT || outcome.values.empty())
        return std::nullopt;
    const unsigned station = outcome.values.front().value & 0xFFu;
    if (station < kFirstStation || station > kLastStation)
        return std::nullopt;
    return station;
}

// scan --sweep; the progress line goes to stderr when that is a terminal.
int Sweep(const Invocation& inv, Session& session) {
    bool opened = false;
    SweepLine line;
    line.settle = [&](const std::string& settings) {
        opened ? session.change(settings) : session.open(settings);
        opened = true;
    };
    line.transact = [&](const Request& request, int waitMs) {
        return session.transact("scan", request, waitMs);
    };
    if (isatty(STDERR_FILENO))
        line.progress = [](const std::string& text) {
            Err() << "\r" << text << "\x1b[K";
            Err().flush();
        };
    return RunSweep(inv, line);
}

int Commission(const Invocation& inv, const Confirm& confirm) {
    if (!inv.yes && !confirm)
        return Refuse(inv.json, kExitUsage,
                      "commission: changes every device on the line; give --yes to confirm when "
                      "stdin is not a terminal (nothing sent)");
    if (!inv.yes && !confirm(CommissionQuestion(inv)))
        return Refuse(inv.json, kExitUsage, "commission: not confirmed, nothing sent");
    Session session(inv);
    bool opened = false;
    CommissionLine line;
    line.settle = [&](const std::string& settings) {
        opened ? session.change(settings) : session.open(settings);
        opened = true;
    };
    line.reopen = [&](const std::string& settings) { session.reopen(settings); };
    line.transact = [&](const Request& request) { return session.transact("commission", request); };
    return RunCommission(inv, line);
}

int Scan(const Invocation& inv) {
    Session session(inv);
    if (inv.line.sweep)
        return Sweep(inv, session);
    const Request request = PlcAddrRead();
    std::string answered; // the settings at which something came back, but no station
    for (const char* settings : kScanSettings) {
        if (settings == kScanSettings[0])
            session.open(settings);
        else
            session.change(settings);
        const Record r = session.transact("scan", request);
        const std::optional<unsigned> station = FoundStation(r.outcome);
        if (inv.json)
            Out() << JsonReport(r);
        else if (!inv.quiet)
            Out() << settings << ": " << r.outcome.verdict << "\n";
        if (station) {
            if (inv.quiet && !inv.json)
                Out() << *station << "\n" << settings << "\n";
            else if (!inv.json)
                Out() << "found: station " << *station << " at " << settings << "\n";
            return 0;
        }
        if (r.outcome.status != STATUS_NO_RESPONSE)
            answered += (answered.empty() ? "" : ", ") + std::string(settings);
        Out().flush();
    }
    if (!answered.empty()) {
        Say("scan: no station found; answers with errors at " + answered);
        return exchange::ExitStatus(STATUS_MISMATCH);
    }
    Say("scan: no controller answered Read PLC Address at 9600 or 19200 baud with parity N, E "
        "or O");
    return exchange::ExitStatus(STATUS_NO_RESPONSE);
}

int ListPorts(const Invocation& inv) {
    for (const PortTarget& target : ResolveComPorts(kMaxPorts)) {
        const int number = ComNumber(target.comName);
        // A COM name the system does not list opens nothing there either, as far as it knows.
        const std::string listed =
            target.choice == PortChoice::Unlisted ? std::string() : target.devicePath;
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

// One request per station, in the plan's order.
std::optional<UsageError> BuildRequests(const LinePlan& plan, std::vector<Request>& requests) {
    Invocation one = plan.inv;
    for (const int station : plan.stations) {
        one.slave = station;
        BuildResult built = BuildRequest(one);
        if (auto* error = std::get_if<UsageError>(&built))
            return *error;
        requests.push_back(std::get<Request>(built));
    }
    return std::nullopt;
}

// Empty when the request may go out; otherwise why not.
std::string Refusal(const Invocation& inv, const Request& request, const Confirm& confirm) {
    if (!ChangesEveryDevice(request) || inv.yes)
        return "";
    const std::string question = "write-plc-address is a broadcast: every device on " + inv.port +
                                 " takes station address " + inv.arguments[0] + ". Go on? [y/N] ";
    if (!confirm)
        return "write-plc-address: changes every device on the line; give --yes to confirm when "
               "stdin is not a terminal (nothing sent)";
    if (!confirm(question))
        return "write-plc-address: not confirmed, nothing sent";
    return "";
}

} // namespace

int Run(const Invocation& inv, const Confirm& confirm) {
    const LineSettingsResult settings = ParseLineSettings(inv.settings);
    if (const auto* error = std::get_if<std::string>(&settings))
        return Refuse(inv.json, kExitUsage, "--settings: " + *error);
    if (const auto error = CheckCommission(inv))
        return Refuse(inv.json, kExitUsage, error->message);
    if (const auto rs485 = Rs485Asked(inv); std::holds_alternative<std::string>(rs485))
        return Refuse(inv.json, kExitUsage, std::get<std::string>(rs485));
    try {
        if (inv.command == "commission")
            return Commission(inv, confirm);
        if (inv.command == "list-ports" || inv.command == "scan") {
            if (!inv.arguments.empty())
                return Refuse(inv.json, kExitUsage,
                              inv.command + " takes no arguments (" +
                                  std::to_string(inv.arguments.size()) + " given)");
            if (const auto error = CheckScanOptions(inv))
                return Refuse(inv.json, kExitUsage, error->message);
            if (UsesLineOptions(inv.line))
                return Refuse(inv.json, kExitUsage,
                              inv.command + " takes none of --type, --order, --expect, --poll, "
                                            "--count, --csv or a list of stations");
            return inv.command == "scan" ? Scan(inv) : ListPorts(inv);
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
        const LinePlan& plan = std::get<LinePlan>(planned);
        if (const std::string refusal = Refusal(plan.inv, requests.front(), confirm);
            !refusal.empty())
            return Refuse(inv.json, kExitUsage, refusal);
        return RunCommand(plan, requests);
    } catch (const SerialError& error) {
        return Refuse(inv.json, kExitPortError, error.what());
    }
}

} // namespace cli
