// One run of ravelin-cli on its line: the port, its journal and the stop signals, held from
// before the open to after the close. Each step asks for a stop first and sends nothing once
// one came; a poll run asks after each poll instead (RunLineSteps). Every request that went
// out has its journal line, a lost line its error line after it, and an open port its close.
#pragma once

#include "cli/arguments.h"
#include "cli/line_plan.h"
#include "cli/port.h"
#include "cli/report.h"
#include "cli/stop_signals.h"
#include "journal/journal.h"

#include <functional>
#include <string>
#include <variant>

namespace cli {

// --rs485, else RAVELIN_RS485: the mode, or the refusal of the environment's value.
std::variant<Rs485Mode, std::string> Rs485Asked(const Invocation& inv);

class Session {
public:
    explicit Session(const Invocation& inv);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Every failure of the line throws SerialError, written to the journal first.
    void open(const std::string& settings);
    void reopen(const std::string& settings);
    void change(const std::string& settings);
    // One transaction, written to the journal; `waitMs` 0 is --wait. A wait that another stop
    // cut short is "interrupted"; a line lost in it is "port_error", and then thrown.
    Record transact(const std::string& command, const Request& request, int waitMs = 0);

    // The journal keeps each read's values as `plan` shows them too (--type).
    void typeReadsAs(const LinePlan& plan) { typing_ = &plan; }
    // ... and the points of a map a read covers, by name, as `points` gives them.
    void namePointsBy(std::function<std::string(const Record&)> points) {
        points_ = std::move(points);
    }

    StopSignals& stops() { return stops_; }
    // Whether the run ends by a stop, and so exits 128 + its signal: any stop before the
    // command is done, or for a poll run (whose end is a stop) one that cut a wait short.
    bool endsByStop();

private:
    // The line settings in force, as the journal and JSON name them; none where the line
    // applies none (a device server's).
    std::string applied() const;
    void stopIfAsked();
    exchange::Transaction transactOnLine(const Request& request, const exchange::Frame& frame,
                                         bool noReply, int waitMs);
    void said(const exchange::Transaction& t);
    [[noreturn]] void lost(const std::string& message);
    void log(const Record& r);

    StopSignals stops_; // first in, last out: held while the port is open
    const Invocation& inv_;
    journal::Journal journal_;
    Port port_;
    std::string settings_;
    bool echoSaid_ = false;
    bool cutShort_ = false;
    const LinePlan* typing_ = nullptr;
    std::function<std::string(const Record&)> points_;
};

// Runs `command` in a session of its own. A stop ends it after the transaction in flight: the
// port closes with its close line, the stop is said (with --json also as a line on stdout),
// and the run returns 128 + the signal.
int InSession(const Invocation& inv, const std::function<int(Session&)>& command);

} // namespace cli
