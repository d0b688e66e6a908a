/*
 * Runs a fixed sequence of transactions that gives one controller its station address and, when
 * asked, a new baud rate, then reads both back. CheckCommission has to accept the invocation
 * first, since the question and the run both read its station without testing for it. Each stage
 * of the run returns 0 to go on or an exit status that ends it, so a failed write leaves the later
 * stages undone. The line settings found by the scan are kept, changed by the baud-rate write and
 * used for the reopening.
 */
#include "cli/commission.h"

#include "cli/commands.h"
#include "cli/limits.h"
#include "cli/line_plan.h"
#include "cli/messages.h"
#include "cli/scan_settings.h"
#include "cli/text_out.h"
#include "exchange/read_data.h"
#include "exchange/status.h"
#include "journal/json_line.h"

namespace cli {

namespace {

constexpr int kFirstStation = 1;
constexpr int kLastStation = 247;

// "19200,E,8,1" from "9600,E,8,1" and code 1: the speed of the code, the rest as found.
std::string SettingsOfCode(const std::string& found, int code) {
    // Keeps the text from the first comma on: in "9600,E,8,1" that is index 4, so code 1 gives
    // "19200" + ",E,8,1". `found` needs a comma, as substr throws when find returns npos.
    return (code == 0 ? "9600" : "19200") + found.substr(found.find(','));
}

class Commissioning {
public:
    // Holds references to `inv` and `line`, so both must outlive the object. The station is taken
    // out of its optional unchecked.
    Commissioning(const Invocation& inv, const CommissionLine& line)
        : inv_(inv), line_(line), station_(*inv.station) {}

    int run() {
        if (const int status = find(); status != 0)
            return status;
        if (const int status = writeAddress(); status != 0)
            return status;
        if (const int status = writeBaud(); status != 0)
            return status;
        // Done without a baud-rate code too, then at the settings found. It has to follow
        // writeBaud, which puts the new speed in settings_.
        line_.reopen(settings_);
        step("reopened at " + settings_, StepJson("reopen").string("settings", settings_));
        return readBack();
    }

private:
    // The first scan setting at which a correct Read PLC Address names a station.
    int find() {
        std::string answered;
        for (const char* settings : kScanSettings) {
            line_.settle(settings);
            const Record r = send("scan", PlcAddrRead(), std::string("scan at ") + settings);
            const int station = StationOf(r);
            if (station != 0) {
                settings_ = settings;
                step("found: station " + std::to_string(station) + " at " + settings,
                     StepJson("found").number("station", station).string("settings", settings));
                return 0;
            }
            // Silence is what a wrong speed or parity normally gives. Any other result, a garbled
            // reply or a station outside 1..247, means that something is on the line, so these
            // settings are named in the message and the status becomes Mismatch, not NoResponse.
            if (r.outcome.status != exchange::Status::NoResponse)
                answered += (answered.empty() ? "" : ", ") + std::string(settings);
        }
        if (!answered.empty()) {
            Say("commission: no station found; answers with errors at " + answered);
            return exchange::ExitStatus(exchange::Status::Mismatch);
        }
        Say("commission: no controller answered Read PLC Address at 9600 or 19200 baud with "
            "parity N, E or O (nothing written)");
        return exchange::ExitStatus(exchange::Status::NoResponse);
    }

    // The broadcast write, then a read at the same settings: a device that kept its address
    // is told apart before its speed changes.
    int writeAddress() {
        const std::string n = std::to_string(station_);
        // Slave 0 reaches the controller whatever address it has now. Unlike other broadcasts this
        // one is answered, so a missing reply counts as a failure.
        const Record w = send("write-plc-address", Command("write-plc-address", n, 0),
                              "write-plc-address " + n + " (broadcast)");
        if (w.outcome.status != exchange::Status::Correct)
            return Failed("write-plc-address", w);
        return checkAddress();
    }

    int writeBaud() {
        if (!inv_.baudCode)
            return 0;
        const std::string c = std::to_string(*inv_.baudCode);
        const Record w = send("write-baud", Command("write-baud", c, station_),
                              "write-baud " + c + " at station " + std::to_string(station_));
        if (w.outcome.status != exchange::Status::Correct)
            return Failed("write-baud", w);
        // Changed after a correct reply alone. The line itself stays at the old speed until run
        // reopens it.
        settings_ = SettingsOfCode(settings_, *inv_.baudCode);
        return 0;
    }

    int readBack() {
        if (const int status = checkAddress(); status != 0)
            return status;
        const Record r = send("read-baud", Command("read-baud", "", station_), "read-baud");
        if (r.outcome.status != exchange::Status::Correct || r.outcome.values.empty())
            return Failed("read-baud", r);
        const int code = r.outcome.values.front().value;
        // Without --baud-code there is nothing to compare: the code read is just reported, as
        // baud_code in the JSON line.
        if (inv_.baudCode && code != *inv_.baudCode)
            return Mismatch("baud-rate code " + std::to_string(code) + ", not " +
                            std::to_string(*inv_.baudCode));
        const std::string done = std::to_string(station_) + " at " + settings_;
        if (inv_.quiet && !inv_.json)
            Out() << station_ << "\n" << settings_ << "\n";
        step("commissioned: station " + done, StepJson("commissioned")
                                                  .number("station", station_)
                                                  .number("baud_code", code)
                                                  .string("settings", settings_));
        return 0;
    }

    int checkAddress() {
        const Record r = send("read-plc-address", PlcAddrRead(), "read-plc-address");
        if (r.outcome.status != exchange::Status::Correct || r.outcome.values.empty())
            return Failed("read-plc-address", r);
        // The address is in the low byte: a register of 0107 gives 7. The read goes to slave 0 and
        // not to station_, so a device that kept its old address can still answer and shows as a
        // mismatch, not as silence.
        const int station = static_cast<int>(r.outcome.values.front().value & 0xFFu);
        if (station != station_)
            return Mismatch("station " + std::to_string(station) + ", not " +
                            std::to_string(station_));
        return 0;
    }

    // Builds the request from a copy of the invocation, so the other options carry over and inv_
    // stays as it is. An empty argument stands for none. std::get throws if BuildRequest returns a
    // UsageError, so name and argument must form a valid command.
    Request Command(const char* name, const std::string& argument, int slave) const {
        Invocation one = inv_;
        one.command = name;
        one.arguments =
            argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{argument};
        one.slave = slave;
        return std::get<Request>(BuildRequest(one));
    }

    // One transaction, printed as "LABEL: VERDICT" with Read Data, or as its JSON line.
    Record send(const char* name, const Request& request, const std::string& label) {
        const Record r = line_.transact(request);
        if (inv_.json) {
            std::string json = JsonReport(r);
            // Index 1 is just behind the opening brace: {"a":1} becomes {"step":"scan","a":1}. The
            // trailing comma relies on the report having a field of its own.
            json.insert(1, "\"step\":\"" + std::string(name) + "\",");
            Out() << json;
        } else if (!inv_.quiet) {
            Out() << label << ": " << exchange::VerdictOf(r.outcome);
            if (r.outcome.exception)
                Out() << " " << ExceptionText(r.outcome);
            if (r.outcome.status == exchange::Status::Correct && !r.outcome.values.empty() &&
                request.function == protocol::Function::ReadHoldingRegisters)
                Out() << " (" << ShownValue(r) << ")";
            Out() << "\n";
        }
        Out().flush();
        return r;
    }

    static journal::JsonLine StepJson(const char* name) {
        journal::JsonLine json;
        json.string("command", "commission").string("step", name);
        return json;
    }

    // A step without a transaction: its text line, or its JSON line.
    void step(const std::string& text, const journal::JsonLine& json) const {
        if (inv_.json)
            Out() << json.finish(true);
        else if (!inv_.quiet)
            Out() << text << "\n";
        Out().flush();
    }

    int Failed(const char* name, const Record& r) const {
        Say(std::string("commission: ") + name + ": " + exchange::VerdictOf(r.outcome) +
            " (stopped here)");
        return exchange::ExitStatus(r.outcome.status);
    }

    // The transaction behind a mismatch was itself correct, so with --json the mismatch needs an
    // object of its own. Failed writes none, because send has already printed the failed record.
    int Mismatch(const std::string& what) const {
        Say("commission: read-back does not match: " + what);
        if (inv_.json)
            Out() << StepJson("mismatch").string("message", what).finish(true);
        return kExitOutsideLimits;
    }

    // "7", "19200bps": the one value a parameter read gives, as --quiet shows it.
    static std::string ShownValue(const Record& r) {
        std::string text = QuietReport(r);
        if (!text.empty())
            text.pop_back();
        return text;
    }

    // 0 can stand for "no station" because it lies outside 1..247. A low byte of F8 (248) gives 0
    // as well, and the scan goes on.
    static int StationOf(const Record& r) {
        if (r.outcome.status != exchange::Status::Correct || r.outcome.values.empty())
            return 0;
        const int station = static_cast<int>(r.outcome.values.front().value & 0xFFu);
        return station >= kFirstStation && station <= kLastStation ? station : 0;
    }

    const Invocation& inv_;
    const CommissionLine& line_;
    const int station_;
    std::string settings_;
};

} // namespace

// Applies to other commands too: they are refused when they carry --station or --baud-code and
// pass otherwise. For commission the station is required, the baud-rate code is not.
std::optional<UsageError> CheckCommission(const Invocation& inv) {
    const bool given = inv.station || inv.baudCode;
    if (inv.command != "commission")
        return given ? std::optional(UsageError{"--station and --baud-code: for commission alone"})
                     : std::nullopt;
    if (!inv.arguments.empty())
        return UsageError{"commission takes no arguments (" + std::to_string(inv.arguments.size()) +
                          " given); the station comes with --station N"};
    if (!inv.station)
        return UsageError{"commission needs --station N, the station address to give (1..247)"};
    if (UsesLineOptions(inv.line) || CheckScanOptions(inv))
        return UsageError{"commission takes none of --type, --order, --expect, --poll, --count, "
                          "--csv, --sweep, --all, --try-wait or a list of stations"};
    return std::nullopt;
}

std::string CommissionQuestion(const Invocation& inv) {
    return "commission writes station address " + std::to_string(*inv.station) +
           " by broadcast: every device on " + inv.port + " takes it. Go on? [y/N] ";
}

// Asks nothing itself: the broadcast goes out as soon as a controller is found, so the
// confirmation has to come before this call.
int RunCommission(const Invocation& inv, const CommissionLine& line) {
    return Commissioning(inv, line).run();
}

} // namespace cli
