/*
 * Runs one command on a serial line and keeps the journal in step with it. InSession builds a
 * Session, hands it to the command and, once the session is gone, turns a stop into the exit
 * status. open has to come first: a filled settings_ marks the port as opened and is what
 * applied() parses for each record. A stop travels as a Stopped exception that ends in InSession,
 * while a failed open or a lost line is journaled and then goes on to the caller as SerialError.
 */
#include "cli/session.h"

#include "cli/commands.h"
#include "cli/line_report.h"
#include "cli/messages.h"
#include "cli/text_out.h"
#include "exchange/echo.h"
#include "exchange/outcome_text.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "exchange/transaction.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "link/line_settings.h"
#include "link/serial_error.h"

#include <utility>

namespace cli {

namespace {

// A stop asked for before a step: nothing more is sent.
struct Stopped {};

std::string Now() {
    return journal::UtcTimeText(journal::Clock::now());
}

// A write no device answers is done once it is sent.
void SentAsBroadcast(Outcome& outcome) {
    outcome.status = exchange::Status::Broadcast;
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

// `inv_` is a reference, so the Invocation has to outlive the session.
Session::Session(const Invocation& inv) : inv_(inv), journal_(OpenJournal(inv)) {
    const auto rs485 = Rs485Asked(inv);
    journal_.setProgramName(kProgram);
    port_.setEcho(inv.echo || exchange::EchoFromEnvironment());
    port_.setSettingsGiven(inv.settingsGiven);
    port_.setCutShort([this] { return stops_.askedAgain(); });
    // The defaults, 0 and 100 ms, are for the port only; the journal's open line is handed the
    // options themselves.
    port_.quiet().setGap(std::chrono::milliseconds(inv.gapMs.value_or(0)));
    port_.quiet().setTurnaround(std::chrono::milliseconds(inv.turnaroundMs.value_or(100)));
    if (const auto* mode = std::get_if<Rs485Mode>(&rs485); mode) // refused before, else
        port_.setRs485(*mode);
}

// The body runs before the members go, so port_ can still name its device. An open that failed
// left settings_ empty and gets no close line.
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
    // Set only after the port opened, and before applied() below needs it.
    settings_ = settings;
    const Rs485State direction = port_.rs485();
    journal_.opened(inv_.port, port_.device(), applied(), Rs485ModeName(direction.mode),
                    Rs485ControlName(direction.control), {inv_.gapMs, inv_.turnaroundMs});
}

void Session::reopen(const std::string& settings) {
    stopIfAsked();
    journal_.closed(inv_.port, port_.device());
    // The close line is written; if the open below stops or fails, the destructor must not write a
    // second one.
    settings_.clear();
    open(settings);
}

// Writes no journal line of its own: new settings show in the next transaction's record, through
// applied().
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
    // Printed before the send, so the bytes are on stderr even when the line is lost during it.
    if (inv_.verbose) {
        Err() << "tx " << journal::HexText(Bytes(frame.sent().begin(), frame.sent().end())) << '\n';
        Err().flush();
    }
    const bool noReply = NeedsNoReply(request);
    exchange::Transaction t =
        transactOnLine(request, frame, noReply, waitMs > 0 ? waitMs : inv_.waitMs);
    // The cast drops the fraction: 12.9 ms is kept as 12.
    r.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(t.elapsed).count();
    if (inv_.verbose && !noReply) {
        // A framed reply as the same reply on a line, as the journal keeps it.
        Err() << "rx "
              << journal::HexText(t.outcome.framed ? exchange::FramedAsRtu(t.received) : t.received)
              << '\n';
        Err().flush();
    }
    r.response = t.responseTime;
    // said() reads t.outcome, so it has to run before the move below empties it.
    said(t);
    r.outcome = std::move(t.outcome);
    if (noReply)
        SentAsBroadcast(r.outcome);
    // Logged before lost() throws, so the transaction's line stands ahead of the error line. The
    // caller then gets no record.
    log(r);
    if (t.end == exchange::Transaction::End::Lost)
        lost(t.lostMessage);
    return r;
}

std::string Session::applied() const {
    if (!port_.settingsApplied())
        return "";
    // std::get throws std::bad_variant_access if settings_ does not parse, so it may only hold
    // valid settings.
    return FormatLineSettings(std::get<LineSettings>(ParseLineSettings(settings_)));
}

// Throws instead of returning a flag, so open, reopen, change and transact all end before they
// touch the port.
void Session::stopIfAsked() {
    if (!inv_.line.pollMs && stops_.asked())
        throw Stopped{};
}

// A line lost before the request was out has no transaction line: only the error.
exchange::Transaction Session::transactOnLine(const Request& request, const exchange::Frame& frame,
                                              bool noReply, int waitMs) {
    try {
        return noReply ? port_.send(request, frame) : port_.transact(request, frame, waitMs);
    } catch (const SerialError& error) {
        lost(error.what());
    }
}

// What a judged reply has to say once: the frames passed over, a line that echoes unasked.
void Session::said(const exchange::Transaction& t) {
    // Noted ahead of the return below, which this end takes too; endsByStop() needs it for a poll
    // run.
    if (t.end == exchange::Transaction::End::CutShort)
        cutShort_ = true;
    if (t.end != exchange::Transaction::End::Waited)
        return;
    if (const std::string note = exchange::PassedOverNote(t.outcome.passedOver);
        !note.empty())
        Say(note);
    // echoSaid_ lasts as long as the session, so a long poll run says this once at most.
    if (echoSaid_ || port_.networkLine() || !t.echoSeen)
        return;
    Say(exchange::kEchoSeenNote);
    echoSaid_ = true;
}

void Session::lost(const std::string& message) {
    journal_.error(inv_.port, port_.device(), message);
    throw SerialError(message);
}

void Session::log(const Record& r) {
    journal::Transaction t = exchange::RecordOf(r.request, r.outcome);
    t.command = r.command;
    t.port = r.port;
    t.device = r.device;
    t.settings = r.settings;
    // typing_ points at the caller's plan, which must live until the last transaction.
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
        // The inner block ends the session, and with it the port, before the stop is reported. The
        // stop's name and signal are copied out because they die with it.
        Session session(inv);
        try {
            status = command(session);
        } catch (const Stopped&) {
        }
        // Also asked after a normal return, so a late stop can replace the command's status.
        // Stopped is thrown only where this is true, so its status of 0 is not returned.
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
    // SIGINT (2) gives 130, SIGTERM (15) gives 143.
    return 128 + signal;
}

} // namespace cli
