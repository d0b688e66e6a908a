#include "cli/run.h"

#include "cli/commands.h"
#include "cli/outcome.h"
#include "cli/port.h"
#include "cli/report.h"
#include "journal/journal.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "link/line_settings.h"
#include "link/port_names.h"
#include "link/serial_error.h"

#include <QDateTime>
#include <iostream>

namespace cli {

namespace {

// Read PLC Address at each baud rate of the code table and each parity.
constexpr const char* kScanSettings[] = {"9600,N,8,1",  "9600,E,8,1",  "9600,O,8,1",
                                         "19200,N,8,1", "19200,E,8,1", "19200,O,8,1"};
// The console lists COM1..COM6; further names are shown when a device is behind them.
constexpr int kListedPorts = 6;
constexpr int kMaxPorts = 255;

// Read Data's lines without their tabs and line breaks.
std::vector<std::string> ReadDataLines(const std::string& readData) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : readData + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    }
    return lines;
}

std::string Now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

journal::Journal OpenJournal(const Invocation& inv) {
    std::optional<QString> file;
    if (inv.journalFile)
        file = QString::fromStdString(*inv.journalFile);
    return journal::Journal(journal::ChoosePlace(inv.noJournal, file), "cli");
}

class Session {
public:
    explicit Session(const Invocation& inv) : inv_(inv), journal_(OpenJournal(inv)) {}

    void open(const std::string& settings) {
        try {
            port_.open(inv_.port, settings);
        } catch (const SerialError& error) {
            journal_.error(inv_.port, port_.device(), error.what());
            throw;
        }
        if (const std::string warning = port_.warning(); !warning.empty())
            std::cerr << "ravelin-cli: warning: " << warning << std::endl;
        settings_ = settings;
        journal_.opened(inv_.port, port_.device(), settings);
    }
    void change(const std::string& settings) {
        settings_ = settings;
        port_.applySettings(settings);
    }
    ~Session() {
        if (!settings_.empty()) // opened
            journal_.closed(inv_.port, port_.device());
    }

    // One transaction, printed as asked and written to the journal.
    Record transact(const std::string& command, const Request& request) {
        Record r;
        r.command = command;
        r.port = inv_.port;
        r.device = port_.device();
        r.settings = FormatLineSettings(std::get<LineSettings>(ParseLineSettings(settings_)));
        r.slave = request.slave;
        r.check = request.check;
        r.request = request.bytes();
        r.time = Now();
        if (inv_.verbose)
            std::cerr << "tx " << journal::HexText(r.request) << std::endl;
        r.response = port_.transact(r.request, request.info, inv_.waitMs, r.elapsedMs);
        if (inv_.verbose)
            std::cerr << "rx " << journal::HexText(r.response) << std::endl;
        r.outcome = Judge(request, r.response);
        log(r);
        return r;
    }

private:
    void log(const Record& r) {
        journal::Transaction t;
        t.command = r.command;
        t.port = r.port;
        t.device = r.device;
        t.settings = r.settings;
        t.slave = r.slave;
        t.request = r.request;
        t.response = r.response;
        t.verdict = Verdict(r.outcome.status);
        t.status = r.outcome.status;
        // Each value beside its line of Read Data, as the console's journal has it.
        const std::vector<std::string> shown = ReadDataLines(r.outcome.readData);
        for (std::size_t k = 0; k < r.outcome.values.size(); ++k) {
            const ReadValue& v = r.outcome.values[k];
            t.values.push_back({shown.size() == r.outcome.values.size() ? shown[k] : "",
                                v.address, v.value});
        }
        journal_.transaction(t);
    }

    const Invocation& inv_;
    journal::Journal journal_;
    Port port_;
    std::string settings_;
};

void Print(const Invocation& inv, const Record& r) {
    if (inv.json)
        std::cout << JsonReport(r);
    else if (inv.quiet)
        std::cout << QuietReport(r);
    else
        std::cout << TextReport(r);
    std::cout.flush();
    if (inv.quiet && !inv.json && r.outcome.status != STATUS_CORRECT)
        std::cerr << Verdict(r.outcome.status) << std::endl;
}

int RunCommand(const Invocation& inv, const Request& request) {
    Session session(inv);
    session.open(inv.settings);
    const Record r = session.transact(inv.command, request);
    Print(inv, r);
    return ExitStatus(r.outcome.status);
}

int Scan(const Invocation& inv) {
    Session session(inv);
    const Request request = PlcAddrRead();
    for (const char* settings : kScanSettings) {
        if (settings == kScanSettings[0])
            session.open(settings);
        else
            session.change(settings);
        const Record r = session.transact("scan", request);
        const bool found = r.outcome.status == STATUS_CORRECT && !r.outcome.values.empty();
        if (inv.json)
            std::cout << JsonReport(r);
        else if (!inv.quiet)
            std::cout << settings << ": " << Verdict(r.outcome.status) << "\n";
        if (found) {
            const unsigned station = r.outcome.values.front().value;
            if (inv.quiet && !inv.json)
                std::cout << station << "\n" << settings << "\n";
            else if (!inv.json)
                std::cout << "found: station " << station << " at " << settings << "\n";
            return 0;
        }
        std::cout.flush();
    }
    std::cerr << "scan: no controller answered Read PLC Address at 9600 or 19200 baud with "
                 "parity N, E or O"
              << std::endl;
    return ExitStatus(STATUS_NO_RESPONSE);
}

int ListPorts(const Invocation& inv) {
    for (const PortTarget& target : ResolveComPorts(kMaxPorts)) {
        const int number = ComNumber(target.comName);
        if (number > kListedPorts && target.devicePath.empty())
            continue;
        const std::string device = target.devicePath.empty() ? "-" : target.devicePath;
        if (inv.json)
            std::cout << journal::JsonLine()
                             .string("port", target.comName)
                             .string("device", target.devicePath)
                             .string("why", PortToolTip(target))
                             .finish(true);
        else if (inv.quiet)
            std::cout << target.comName << " " << device << "\n";
        else
            std::cout << target.comName << "\t" << device << "\t" << PortToolTip(target) << "\n";
    }
    return 0;
}

bool Confirmed(const Invocation& inv, const Request& request, const Confirm& confirm) {
    if (!request.broadcast || inv.yes)
        return true;
    const std::string question = "write-plc-address is a broadcast: every device on " + inv.port +
                                 " takes station address " + inv.arguments[0] + ". Go on? [y/N] ";
    if (!confirm) {
        std::cerr << "write-plc-address: changes every device on the line; give --yes to "
                     "confirm when stdin is not a terminal (nothing sent)"
                  << std::endl;
        return false;
    }
    if (!confirm(question)) {
        std::cerr << "write-plc-address: not confirmed, nothing sent" << std::endl;
        return false;
    }
    return true;
}

} // namespace

int Run(const Invocation& inv, const Confirm& confirm) {
    const LineSettingsResult settings = ParseLineSettings(inv.settings);
    if (const auto* error = std::get_if<std::string>(&settings)) {
        std::cerr << "--settings: " << *error << std::endl;
        return kExitUsage;
    }
    try {
        if (inv.command == "list-ports" || inv.command == "scan") {
            if (!inv.arguments.empty()) {
                std::cerr << inv.command << " takes no arguments (" << inv.arguments.size()
                          << " given)" << std::endl;
                return kExitUsage;
            }
            return inv.command == "scan" ? Scan(inv) : ListPorts(inv);
        }
        const BuildResult built = BuildRequest(inv);
        if (const auto* error = std::get_if<UsageError>(&built)) {
            std::cerr << error->message << std::endl;
            return kExitUsage;
        }
        const Request& request = std::get<Request>(built);
        if (!Confirmed(inv, request, confirm))
            return kExitUsage;
        return RunCommand(inv, request);
    } catch (const SerialError& error) {
        std::cerr << error.what() << std::endl;
        return kExitPortError;
    }
}

} // namespace cli
