#include "cli/session.h"

#include "cli/commands.h"
#include "cli/line_report.h"
#include "cli/messages.h"
#include "cli/text_out.h"
#include "exchange/cut_short.h"
#include "exchange/echo.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "link/line_settings.h"
#include "link/serial_error.h"

namespace cli {

namespace {

// A stop asked for before a step: nothing more is sent.
struct Stopped {};

std::string Now() {
    return journal::UtcTimeText(journal::Clock::now());
}

// A write no device answers is done once it is sent.
void SentAsBroadcast(Outcome& outcome) {
    outcome.status = STATUS_BROADCAST;
    outcome.verdict = exchange::Verdict(outcome.status);
    outcome.record.status = outcome.status;
    outcome.record.verdict = outcome.verdict;
}

journal::Journal OpenJournal(const Invocation& inv) {
    return journal::Journal(journal::ChoosePlace(inv.noJournal, inv.journalFile), "cli");
}

} // namespace

std::variant<Rs485Mode, std::string> Rs485Asked(const Invocation& inv) {
    if (inv.rs485)
        return *inv.rs485;
    return Rs485FromEnvironment();
}

Session::Session(const Invocation& inv) : inv_(inv), journal_(OpenJournal(inv)) {
    const auto rs485 = Rs485Asked(inv);
    journal_.setProgramName(kProgram);
    port_.setEcho(inv.echo || exchange::EchoFromEnvironment());
    port_.setSettingsGiven(inv.settingsGiven);
    port_.setCutShort([this] { return stops_.askedAgain(); });
    port_.quiet().setGap(std::chrono::milliseconds(inv.gapMs.value_or(0)));
    port_.quiet().setTurnaround(std::chrono::milliseconds(inv.turnaroundMs.value_or(100)));
    if (const auto* mode = std::get_if<Rs485Mode>(&rs485); mode) // refused before, else
        port_.setRs485(*mode);
}

Session::~Session() {
    if (!settings_.empty()) // opened
        journal_.closed(inv_.port, port_.device());
}

bool Session::endsByStop() {
    return stops_.asked() && (!inv_.line.pollMs || cutShort_);
}

void Session::open(const std::string& settings) {
    stopIfAsked();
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
    journal_.opened(inv_.port, port_.device(), applied(), Rs485ModeName(direction.mode),
                    Rs485ControlName(direction.control), {inv_.gapMs, inv_.turnaroundMs});
}

void Session::reopen(const std::string& settings) {
    stopIfAsked();
    journal_.closed(inv_.port, port_.device());
    settings_.clear();
    open(settings);
}

void Session::change(const std::string& settings) {
    stopIfAsked();
    settings_ = settings;
    port_.applySettings(settings);
}

Record Session::transact(const std::string& command, const Request& request, int waitMs) {
    stopIfAsked();
    Record r;
    r.command = command;
    r.port = inv_.port;
    r.device = port_.device();
    r.settings = applied();
    r.request = request;
    port_.quiet().wait(); // the time is that of the request, after the silence before it
    r.time = Now();
    const exchange::Frame frame = exchange::BuildFrame(request);
    const Bytes sent(frame.sent().begin(), frame.sent().end());
    if (inv_.verbose) {
        Err() << "tx " << journal::HexText(sent) << '\n';
        Err().flush();
    }
    const bool noReply = NeedsNoReply(request);
    const Bytes response =
        noReply ? sendOnly(sent, r.elapsedMs)
                : exchangeFrames(sent, frame.info, waitMs > 0 ? waitMs : inv_.waitMs, r.elapsedMs);
    if (inv_.verbose && !noReply) {
        Err() << "rx " << journal::HexText(response) << '\n';
        Err().flush();
    }
    r.response = port_.responseTime();
    r.outcome = judge(request, response);
    if (noReply)
        SentAsBroadcast(r.outcome);
    log(r);
    if (port_.ended() == Port::End::Lost)
        lost(port_.lostMessage());
    return r;
}

std::string Session::applied() const {
    if (!port_.settingsApplied())
        return "";
    return FormatLineSettings(std::get<LineSettings>(ParseLineSettings(settings_)));
}

void Session::stopIfAsked() {
    if (!inv_.line.pollMs && stops_.asked())
        throw Stopped{};
}

// A line lost before the request was out has no transaction line: only the error.
Bytes Session::exchangeFrames(const Bytes& sent, const ExchangeInfo& info, int waitMs,
                              long long& elapsedMs) {
    try {
        return port_.transact(sent, info, waitMs, elapsedMs);
    } catch (const SerialError& error) {
        lost(error.what());
    }
}

// A broadcast write: sent, and nothing awaited.
Bytes Session::sendOnly(const Bytes& sent, long long& elapsedMs) {
    try {
        port_.send(sent, elapsedMs);
    } catch (const SerialError& error) {
        lost(error.what());
    }
    return {};
}

// A wait that a stop cut short, or the line lost in it, leaves its reply unjudged.
Outcome Session::judge(const Request& request, const Bytes& response) {
    switch (port_.ended()) {
    case Port::End::CutShort:
        cutShort_ = true;
        return exchange::CutShort(request, response, STATUS_INTERRUPTED);
    case Port::End::Lost:
        return exchange::CutShort(request, response, STATUS_PORT_ERROR);
    case Port::End::Waited:
        break;
    }
    Outcome o = exchange::Judge(request, response, port_.echo());
    if (const std::string note = exchange::PassedOverNote(o.record.passedOver); !note.empty())
        Say(note);
    sayEcho(request, response);
    return o;
}

// Once: a line that gives the request back without --echo, where --echo would take it off.
void Session::sayEcho(const Request& request, const Bytes& response) {
    if (echoSaid_ || port_.echo() || port_.networkLine() || !exchange::ShowsEcho(request, response))
        return;
    Say(exchange::kEchoSeenNote);
    echoSaid_ = true;
}

void Session::lost(const std::string& message) {
    journal_.error(inv_.port, port_.device(), message);
    throw SerialError(message);
}

void Session::log(const Record& r) {
    journal::Transaction t = r.outcome.record;
    t.command = r.command;
    t.port = r.port;
    t.device = r.device;
    t.settings = r.settings;
    if (typing_ != nullptr)
        AddTypedValues(*typing_, r, t);
    if (points_)
        t.pointsJson = points_(r);
    t.responseMs = ResponseMsJson(r.response);
    journal_.transaction(t);
}

int InSession(const Invocation& inv, const std::function<int(Session&)>& command) {
    std::string stop;
    int signal = 0;
    int status = 0;
    {
        Session session(inv);
        try {
            status = command(session);
        } catch (const Stopped&) {
        }
        if (session.endsByStop()) {
            stop = session.stops().name();
            signal = session.stops().signal();
        }
    }
    if (signal == 0)
        return status;
    const std::string message = "stopped by " + stop + "; nothing more was sent";
    Say(message);
    if (inv.json) {
        Out() << journal::JsonLine()
                     .string("status", "stopped")
                     .string("signal", stop)
                     .string("message", message)
                     .finish(true);
        Out().flush();
    }
    return 128 + signal;
}

} // namespace cli
