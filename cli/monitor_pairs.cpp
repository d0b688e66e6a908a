/*
 * Pairs each request with the frames that follow it and turns the pair into one event. At most one
 * request is open at a time, and open_ gathers the bytes and frame starts that come after it. A
 * complete reply, the next request, an overfull store or finish closes it; close then judges what
 * was gathered, so a transaction's event comes out only when it ends.
 */
#include "cli/monitor_pairs.h"

#include "exchange/cut_short.h"
#include "exchange/frame_request.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"

#include <algorithm>

namespace cli {

namespace {

Watched Begin(const exchange::Request& request, const exchange::SplitFrame& frame) {
    Watched w;
    w.request = request;
    w.requestStart = frame.start;
    w.requestEnd = frame.end;
    return w;
}

} // namespace

void MonitorPairs::add(const exchange::SplitFrame& frame, std::vector<MonitorEvent>& out) {
    if (frame.kind == exchange::FrameKind::Request) {
        // The earlier request is closed first, so its event precedes the one this frame may bring.
        close(out);
        const std::optional<exchange::Request> request = exchange::RequestOfFrame(frame.bytes);
        if (!request) {
            out.emplace_back(frame);
        } else if (exchange::ExpectsNoReply(*request)) {
            Watched w = Begin(*request, frame);
            w.outcome = exchange::CutShort(*request, {}, exchange::Status::Broadcast);
            out.emplace_back(std::move(w));
        } else {
            open_ = Open{*request, frame, {}, {}};
        }
        return;
    }
    if (!open_ || open_->received.size() + frame.bytes.size() > exchange::kStoreSize) {
        close(out); // past one whole read of a reply, the master judged without it
        out.emplace_back(frame);
        return;
    }
    // The offset is taken before the bytes are appended, so it marks where this frame begins in
    // received.
    open_->starts.emplace_back(open_->received.size(), frame.start);
    open_->received.insert(open_->received.end(), frame.bytes.begin(), frame.bytes.end());
    // The search for a reply needs the request's bytes and layout, so the frame is built again
    // from the request. Other frames than replies are only stored and never close it here.
    const exchange::Frame sent = exchange::BuildFrame(open_->request);
    if (frame.kind == exchange::FrameKind::Reply &&
        exchange::FindReply(sent.sent(), sent.info, open_->received).complete)
        close(out);
}

void MonitorPairs::finish(std::vector<MonitorEvent>& out) {
    close(out);
}

void MonitorPairs::close(std::vector<MonitorEvent>& out) {
    if (!open_)
        return;
    Watched w = Begin(open_->request, open_->frame);
    w.outcome = exchange::Judge(open_->request, open_->received);
    // The response is the tail of what was received: with 15 bytes received and 7 in the response,
    // it begins at offset 8. The loop below keeps the last frame start at or before that offset.
    const std::size_t reply = open_->received.size() - w.outcome.response.size();
    if (!w.outcome.response.empty()) {
        // The reply starts at a frame's start: the frames passed over are whole.
        exchange::Micros start = open_->starts.front().second;
        for (const auto& [offset, time] : open_->starts)
            if (offset <= reply)
                start = time;
        // A reply stamped earlier than the request's end counts as 0, never as a negative time.
        w.response = std::max(exchange::Micros(0), start - w.requestEnd);
    }
    out.emplace_back(std::move(w));
    open_.reset();
}

} // namespace cli
