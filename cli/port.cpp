/*
 * Opens a line by name and runs single transactions on it, keeping the silence between frames.
 * open() has to succeed before settings are applied or anything is sent, because those calls use
 * the link unchecked. Both ways of sending wait out the silence owed, run the exchange and then
 * tell the quiet keeper how it ended, which sets up the wait of the next one.
 */
#include "cli/port.h"

#include "cli/link_line.h"
#include "cli/messages.h"
#include "cli/outcome.h"
#include "exchange/echo.h"
#include "link/line_settings.h"
#include "link/serial_error.h"
#include "link/texts/serial_messages.h"

#include <algorithm>
#include <chrono>

namespace cli {
namespace {

LineSettings Parsed(const std::string& name, const std::string& settings) {
    const LineSettingsResult parsed = ParseLineSettings(settings);
    if (const auto* error = std::get_if<std::string>(&parsed))
        throw SerialError(name + ": " + *error);
    return std::get<LineSettings>(parsed);
}

// Station 0 in the first byte sent is the Modbus broadcast; an empty frame is none.
bool Broadcast(const exchange::Frame& frame) {
    return !frame.sent().empty() && frame.sent().front() == 0;
}

} // namespace

void Port::open(const std::string& name, const std::string& settings) {
    const LineSettings wanted = Parsed(name, settings);
    target_ = ResolvePortName(name);
    link_ = MakeLink(target_, rs485_);
    link_->open(wanted);
    settings_ = wanted;
    // A line that does not apply the settings gives no character time to reckon with, so the quiet
    // keeper gets none.
    quiet_.setLine(link_->settingsApplied() ? std::optional(wanted) : std::nullopt);
    // Over TCP the notice is that no settings apply: news only to whoever gave some.
    if (const std::string notice = link_->notice();
        !notice.empty() && (link_->settingsApplied() || settingsGiven_))
        Say(notice);
    const std::string where = serial_text::Where(link_->name(), link_->device());
    if (const std::string note = Rs485Note(where, rs485()); !note.empty())
        Say(note);
    if (echo_ && networkLine()) { // said once: the echo stays off from here on
        Say(exchange::EchoOnNetworkNote(where));
        echo_ = false;
    }
}

void Port::applySettings(const std::string& settings) {
    const LineSettings wanted = Parsed(target_.comName, settings);
    link_->apply(wanted);
    // Stored only once the link has taken them: if apply() throws, the former settings stay in use
    // for the silence and the baud rate.
    settings_ = wanted;
    quiet_.setLine(link_->settingsApplied() ? std::optional(wanted) : std::nullopt);
}

std::string Port::device() const {
    return link_ && link_->isOpen() ? link_->target().devicePath : target_.devicePath;
}

exchange::Transaction Port::transact(const Request& request, const exchange::Frame& frame,
                                     int waitMs) {
    exchange::Wait wait;
    wait.kind = exchange::Wait::Kind::UntilReply;
    wait.time = std::chrono::milliseconds(waitMs);
    wait.lineEchoes = echo_;
    wait.cutShort = cut_;
    // A raw frame's reply is what comes until the line falls silent: nothing tells its length.
    if (request.display == exchange::Display::Raw)
        wait.untilSilence = FrameSilence(settings_);
    quiet_.wait();
    const exchange::Transaction t = run(request, frame, wait);
    quiet_.ended(Broadcast(frame));
    return t;
}

exchange::Transaction Port::send(const Request& request, const exchange::Frame& frame) {
    quiet_.wait();
    // Taken after the wait, so that the silence owed to the last frame is not counted as sending
    // time.
    const auto start = Link::Clock::now();
    exchange::Wait wait;
    wait.kind = exchange::Wait::Kind::None;
    const exchange::Transaction t = run(request, frame, wait);
    quiet_.sent(Broadcast(frame), start, frame.sent().size());
    return t;
}

exchange::Transaction Port::run(const Request& request, const exchange::Frame& frame,
                                const exchange::Wait& wait) {
    // The adapter lives for one exchange and takes the baud rate then in force, so applySettings()
    // counts from the next request on.
    LinkLine line(*link_, settings_.baud);
    return exchange::Transact(line, request, frame, wait);
}

} // namespace cli
