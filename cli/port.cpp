#include "cli/port.h"

#include "cli/messages.h"
#include "cli/outcome.h"
#include "exchange/echo.h"
#include "exchange/reply_frames.h"
#include "link/line_settings.h"
#include "link/serial_error.h"
#include "link/texts/serial_messages.h"

#include <algorithm>
#include <chrono>
#include <span>

namespace cli {
namespace {

LineSettings Parsed(const std::string& name, const std::string& settings) {
    const LineSettingsResult parsed = ParseLineSettings(settings);
    if (const auto* error = std::get_if<std::string>(&parsed))
        throw SerialError(name + ": " + *error);
    return std::get<LineSettings>(parsed);
}

} // namespace

void Port::open(const std::string& name, const std::string& settings) {
    const LineSettings wanted = Parsed(name, settings);
    target_ = ResolvePortName(name);
    link_ = MakeLink(target_, rs485_);
    link_->open(wanted);
    settings_ = wanted;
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
    settings_ = wanted;
    quiet_.setLine(link_->settingsApplied() ? std::optional(wanted) : std::nullopt);
}

std::string Port::device() const {
    return link_ && link_->isOpen() ? link_->target().devicePath : target_.devicePath;
}

Bytes Port::transact(const Bytes& request, const ExchangeInfo& info, int waitMs,
                     long long& elapsedMs) {
    using Clock = Link::Clock;
    const auto start = writeRequest(request);
    const auto deadline = start + std::chrono::milliseconds(waitMs);
    const auto written = Clock::now();
    Bytes reply;
    std::vector<std::uint8_t> input;
    while (Clock::now() < deadline) {
        input.clear();
        if (!pull(deadline, input))
            break;
        if (!input.empty())
            response_ =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - written);
        // A babbling device may send for the whole wait: what is past the store is not kept.
        const std::size_t room = kReplyStoreSize - std::min(reply.size(), kReplyStoreSize);
        reply.insert(reply.end(), input.begin(),
                     input.begin() + static_cast<std::ptrdiff_t>(std::min(room, input.size())));
        const std::size_t echoed = echo_ ? std::min(request.size(), reply.size()) : 0;
        if (link_->framesReplies() && !reply.empty())
            break;
        // Another station's frame does not end the wait: the reply may still follow it.
        if (exchange::FindReply(request, info, std::span<const std::uint8_t>(reply).subspan(echoed))
                .complete)
            break;
    }
    quiet_.ended(!request.empty() && request.front() == 0);
    elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return reply;
}

bool Port::pull(Link::Clock::time_point deadline, std::vector<std::uint8_t>& input) {
    // A stop is looked for this often while the line is quiet.
    constexpr auto kStopLook = std::chrono::milliseconds(50);
    if (cut_ && cut_()) {
        end_ = End::CutShort;
        return false;
    }
    try {
        if (link_->waitReadable(cut_ ? std::min(deadline, Link::Clock::now() + kStopLook)
                                     : deadline))
            link_->take(input, 64 * 1024);
    } catch (const SerialError& error) {
        end_ = End::Lost;
        lost_ = error.what();
        return false;
    }
    return true;
}

Link::Clock::time_point Port::writeRequest(const Bytes& request) {
    quiet_.wait();
    const auto start = Link::Clock::now();
    // Generous: the time the bytes take on the line at this baud, plus two seconds.
    const auto sendTime = std::chrono::milliseconds(
        2000 + static_cast<long long>(request.size()) * 11LL * 1000 / settings_.baud);
    end_ = End::Waited;
    lost_.clear();
    response_.reset();
    link_->discardInput(); // stale bytes are no part of this reply
    link_->write(request, start + sendTime);
    return start;
}

void Port::send(const Bytes& request, long long& elapsedMs) {
    using Clock = Link::Clock;
    const auto start = writeRequest(request);
    quiet_.sent(!request.empty() && request.front() == 0, start, request.size());
    elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace cli
