/*
 * Runs the listening command from its options to its exit status. RunMonitor checks the options,
 * opens the link and calls Listen, which feeds the bytes to a frame splitter; Handle passes each
 * finished frame to the capture, to the raw output and on to the pairing, and Show counts and
 * prints the events that come out. They share one Listening, whose summary also decides when
 * --count is reached. The summary goes to stderr after a normal end and after a lost line alike.
 */
#include "cli/monitor.h"

#include "cli/line_quiet.h"
#include "cli/messages.h"
#include "cli/monitor_pairs.h"
#include "cli/monitor_pcap.h"
#include "cli/monitor_report.h"
#include "cli/stop_signals.h"
#include "cli/text_out.h"
#include "link/make_link.h"
#include "link/texts/serial_messages.h"

#include <algorithm>
#include <memory>

namespace cli {

namespace {

using Clock = Link::Clock;
using exchange::Micros;

// A frame the protocol says is unfinished waits this long for its rest (an adapter's latency
// timer delivers in pieces up to 255 ms apart), or --gap if that is longer.
constexpr std::chrono::milliseconds kPatience{300};
// The longest wait between looks at the stop signals.
constexpr std::chrono::milliseconds kStopLook{50};
// One read takes at most this much; a longest frame and one read are all the splitter holds.
constexpr std::size_t kReadSize = 512;

// What one run shares between its steps. Frame times are offsets from start, and wall adds such an
// offset to wallStart, so the two clocks must be read together: a frame at 1,500,000 microseconds
// is shown as wallStart plus 1.5 s.
struct Listening {
    const Invocation& inv;
    MonitorLine line;
    std::unique_ptr<PcapFile> pcap;
    bool pcapFailed = false;
    MonitorSummary summary;
    Clock::time_point start = Clock::now();
    std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::now();

    std::chrono::system_clock::time_point wall(Micros t) const {
        return wallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(t);
    }
    Micros since(Clock::time_point t) const {
        return std::chrono::duration_cast<Micros>(t - start);
    }
    // Without --count this stays false, and only a stop, --for or a lost line ends the run.
    bool counted() const {
        return inv.line.count && summary.transactions() >= *inv.line.count;
    }
};

// Adds an event to the summary and prints it, unless --raw has already printed its frame. The
// limit is tested for each transaction because one frame can bring two: with --count 5 and four
// counted, a broadcast that closes an open request yields a fifth, which is shown, and a sixth,
// which is dropped.
void Show(Listening& l, const MonitorEvent& event) {
    if (const auto* w = std::get_if<Watched>(&event)) {
        if (l.counted())
            return;
        // Added before printing, as the JSON line takes its id from the count after this
        // transaction.
        l.summary.add(*w);
        if (!l.inv.raw)
            Out() << (l.inv.json ? MonitorJson(*w, l.line, l.wall(w->requestStart),
                                               l.summary.transactions())
                                 : MonitorText(*w, l.wall(w->requestStart)));
        return;
    }
    const auto& frame = std::get<exchange::SplitFrame>(event);
    l.summary.add(frame);
    if (!l.inv.raw)
        Out() << (l.inv.json ? FrameJson(frame, l.wall(frame.start))
                             : FrameText(frame, l.wall(frame.start)));
}

// Each frame to the capture and --raw as it ends, then into its transaction.
void Handle(Listening& l, MonitorPairs& pairs, std::vector<exchange::SplitFrame>& frames) {
    std::vector<MonitorEvent> events;
    for (const exchange::SplitFrame& frame : frames) {
        // Frames split in the same pass but after the limit go neither to the capture nor to the
        // output.
        if (l.counted())
            break;
        // After one failed write the flag stops further attempts, so the message comes once while
        // listening and printing go on.
        if (l.pcap && !l.pcapFailed && !l.pcap->write(frame, l.wall(frame.start))) {
            l.pcapFailed = true;
            Say("--pcap " + *l.inv.pcapFile + ": cannot be written; the capture ends here");
        }
        if (l.inv.raw)
            Out() << RawFrame(frame, l.wall(frame.start), l.inv.json);
        pairs.add(frame, events);
        for (const MonitorEvent& event : events)
            Show(l, event);
        events.clear();
    }
    // The caller reuses this vector; a frame left in it would be handled again on the next pass.
    frames.clear();
    Out().flush();
}

// Gathers what the report and the timing need to know of the line. Empty settings mean that the
// link did not apply the ones given, and RunMonitor words its notice by that.
MonitorLine LineOf(const Link& link, const LineSettings& settings, const std::string& text) {
    MonitorLine line;
    line.port = link.name();
    line.device = link.target().devicePath;
    // A device server's line keeps its own settings: the ones given still time its bytes.
    if (link.settingsApplied())
        line.settings = text;
    line.character = CharacterTime(settings);
    line.silence = FrameSilence(settings);
    return line;
}

// --gap can lengthen the silence but never shorten it. If the line's own silence is 4 ms, --gap 10
// gives a silence of 10 ms and a patience of 300 ms, while --gap 500 raises both to 500 ms.
// Patience is thus never below silence.
exchange::LineTiming TimingOf(const Invocation& inv, const MonitorLine& line) {
    const Micros gap = inv.gapMs ? Micros(std::chrono::milliseconds(*inv.gapMs)) : Micros(0);
    exchange::LineTiming timing;
    timing.character = line.character;
    timing.silence = std::max(line.silence, gap);
    timing.patience = std::max<Micros>(timing.silence, kPatience);
    return timing;
}

// Until a stop, --count or --for; true when a stop ended it.
bool Listen(Listening& l, Link& link, StopSignals& stops) {
    exchange::FrameSplitter splitter(TimingOf(l.inv, l.line));
    MonitorPairs pairs;
    std::vector<exchange::SplitFrame> frames;
    std::vector<std::uint8_t> bytes;
    // Counted from l.start, the zero of the frame times, so that --for and the time stamps measure
    // the same span.
    const std::optional<Clock::time_point> end =
        l.inv.forSeconds ? std::optional(l.start + std::chrono::seconds(*l.inv.forSeconds))
                         : std::nullopt;
    bool stopped = false;
    while (!l.counted()) {
        if (stops.asked()) {
            stopped = true;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (end && now >= *end)
            break;
        // Sleeps until the earliest of three moments: the next look at the stop signals, the end
        // of --for, and the time the splitter is due. With 50 ms to the next look and a frame due
        // in 4 ms, it wakes after 4 ms. A missing end counts as the latest possible time and so
        // never wins.
        Clock::time_point wake = std::min(now + kStopLook, end.value_or(Clock::time_point::max()));
        if (const auto due = splitter.due())
            wake = std::min(wake, l.start + *due);
        // The link is asked about a loss only when no bytes were taken, so whatever still arrives
        // is split before the error is thrown.
        if (link.waitReadable(wake) && link.take(bytes, kReadSize) > 0)
            splitter.take(bytes, l.since(Clock::now()), frames);
        else if (const std::string lost = link.lost(); !lost.empty())
            throw SerialError(lost);
        // The splitter is told the time on every pass, also when nothing came, because a silence
        // that ends a frame brings no bytes of its own.
        splitter.idle(l.since(Clock::now()), frames);
        bytes.clear();
        Handle(l, pairs, frames);
    }
    // The splitter finishes before the pairing does: its last frame may be the reply to the
    // request still open, which pairs.finish then judges. If --count ended the loop, Handle and
    // Show drop further transactions here.
    splitter.finish(frames);
    Handle(l, pairs, frames);
    std::vector<MonitorEvent> events;
    pairs.finish(events);
    for (const MonitorEvent& event : events)
        Show(l, event);
    Out().flush();
    return stopped;
}

} // namespace

// The checks run in order and the first that fails gives the message. A single station passes;
// only a list is refused.
std::optional<std::string> MonitorRefusal(const Invocation& inv) {
    const LineOptions& o = inv.line;
    if (!inv.arguments.empty())
        return "monitor takes no arguments (" + std::to_string(inv.arguments.size()) + " given)";
    if (o.stations.size() > 1 || o.type || o.order || !o.expects.empty() || o.pollMs || o.csv ||
        o.find || inv.mapFile)
        return std::string("monitor listens and sends nothing: it takes none of --type, "
                           "--order, --expect, --poll, --csv, --find, --map or a list of "
                           "stations");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (inv.port.rfind("modbus-tcp:", 0) == 0)
        return std::string("monitor: listens to a serial line (a device or tcp:HOST:PORT); a "
                           "Modbus TCP connection carries no other master's frames");
    return std::nullopt;
}

int RunMonitor(const Invocation& inv) {
    if (const auto refusal = MonitorRefusal(inv))
        return Refuse(inv.json, kExitUsage, *refusal);
    StopSignals stops; // held before the open, so that a stop never cuts a line short
    // std::get throws if the parse gave anything but LineSettings, so inv.settings must have been
    // checked before this call.
    const LineSettings settings = std::get<LineSettings>(ParseLineSettings(inv.settings));
    // No RS-485 direction is switched: a listener never drives the line.
    const std::unique_ptr<Link> link = MakeLink(ResolvePortName(inv.port), Rs485Mode::Off);
    link->open(settings);
    const MonitorLine line = LineOf(*link, settings, inv.settings);
    // The values follow the order of the members in Listening. Both clocks are read here, after
    // the open, so the time spent opening counts neither towards --for nor in the time stamps.
    Listening l{inv, line, nullptr, false, MonitorSummary(line), Clock::now(),
                std::chrono::system_clock::now()};
    // Comes after the open because creating the capture empties a file already at that path.
    if (inv.pcapFile) {
        std::string error;
        l.pcap = PcapFile::Create(*inv.pcapFile, error);
        if (!l.pcap)
            return Refuse(inv.json, kExitUsage, error);
    }
    Say("monitor: listening on " + serial_text::Where(link->name(), link->device()) +
            " at " + (l.line.settings.empty() ? "the line's own settings" : l.line.settings) +
            "; nothing is sent");
    bool stopped = false;
    try {
        stopped = Listen(l, *link, stops);
    } catch (const SerialError& error) {
        // The transactions seen before the loss are still summed up, ahead of the refusal.
        Err() << l.summary.text();
        link->close();
        return Refuse(inv.json, kExitPortError, error.what());
    }
    link->close();
    Err() << l.summary.text();
    // A stop by signal exits as shells report it, for example 130 for SIGINT (2); --count and
    // --for exit with 0.
    return stopped ? 128 + stops.signal() : 0;
}

} // namespace cli
