#include "exchange/frame_splitter.h"

#include "exchange/frame_request.h"
#include "protocol/modbus_rtu.h"

#include <algorithm>

namespace exchange {

namespace {

constexpr std::size_t kShortestFrame = 4; // station, function, CRC
constexpr std::uint8_t kLastStation = 247;
constexpr std::size_t kNever = static_cast<std::size_t>(-1);

bool CrcAt(std::span<const std::uint8_t> bytes, std::size_t length) {
    if (length < kShortestFrame || length > kLongestRtuFrame || length > bytes.size())
        return false;
    const std::uint16_t crc = ModbusCrc16(bytes.data(), static_cast<std::uint8_t>(length - 2));
    return bytes[length - 2] == (crc & 0xFFU) && bytes[length - 1] == (crc >> 8);
}

} // namespace

std::size_t FrameSplitter::answerLength(std::span<const std::uint8_t> rest) const {
    if (awaited_.empty() || awaitedLength_ == 0)
        return kNoLengthRule;
    return awaited_[0] == 0 || rest[0] == awaited_[0] ? awaitedLength_ : kNoLengthRule;
}

// A frame of a request's shape that does not answer the request awaited is the next request:
// a single write's echo and a new single write look alike, and only the awaited one's echo
// is taken for its reply.
FrameKind FrameSplitter::classify(std::span<const std::uint8_t> frame,
                                  std::size_t answer) const {
    const bool requestShaped = RequestFrameLength(frame) == frame.size();
    const bool fromAsked = !awaited_.empty() && (awaited_[0] == 0 || frame[0] == awaited_[0]);
    const bool answers = fromAsked && ReplyFrameLength(frame) == frame.size() &&
                         ReplyMatchesRequest(awaited_, frame);
    if (answers || (fromAsked && frame.size() == answer && !requestShaped))
        return FrameKind::Reply;
    return requestShaped ? FrameKind::Request : FrameKind::Reply;
}

FrameSplitter::Found FrameSplitter::lookAt(std::span<const std::uint8_t> rest) const {
    if (rest.empty() || rest[0] > kLastStation)
        return {rest.empty() ? Look::Unfinished : Look::NoFrame, 1};
    if (rest.size() < 2)
        return {Look::Unfinished, 2};
    const std::size_t answer = answerLength(rest);
    bool anyRule = false;
    std::size_t need = kNever;
    for (const std::size_t length : {answer, RequestFrameLength(rest), ReplyFrameLength(rest)}) {
        if (length == kNoLengthRule)
            continue;
        anyRule = true;
        if (length == kNeedMoreBytes)
            need = std::min(need, rest.size() + 1);
        else if (length > kLongestRtuFrame || length < kShortestFrame)
            continue;
        else if (length > rest.size())
            need = std::min(need, length);
        else if (CrcAt(rest, length))
            return {Look::Whole, length, classify(rest.first(length), answer)};
    }
    if (!anyRule)
        return {Look::Unsized, 0};
    return need == kNever ? Found{Look::NoFrame, 0} : Found{Look::Unfinished, need};
}

void FrameSplitter::take(std::span<const std::uint8_t> bytes, Micros at,
                         std::vector<SplitFrame>& out) {
    if (bytes.empty())
        return;
    const auto n = static_cast<Micros::rep>(bytes.size());
    Micros end = std::max(at - timing_.character * (n - 1),
                          lastEnd_ ? *lastEnd_ + timing_.character : at - timing_.character * n);
    end = std::min(end, at);
    if (lastEnd_)
        idle(end - timing_.character, out); // the silence before these bytes
    for (const std::uint8_t byte : bytes) {
        pending_.push_back(byte);
        ends_.push_back(end);
        needed_.push_back(0);
        end = std::min(end + timing_.character, at);
    }
    lastEnd_ = ends_.back();
    shortSilenceSeen_ = longSilenceSeen_ = false;
    advance(out);
}

void FrameSplitter::idle(Micros now, std::vector<SplitFrame>& out) {
    if (!lastEnd_)
        return;
    const Micros silentFor = now - *lastEnd_;
    if (!shortSilenceSeen_ && silentFor >= timing_.silence) {
        shortSilenceSeen_ = true;
        silence(silentFor, out);
    }
    if (!longSilenceSeen_ && silentFor >= std::max(timing_.silence, timing_.patience)) {
        longSilenceSeen_ = true;
        silence(silentFor, out);
    }
}

std::optional<Micros> FrameSplitter::due() const {
    if (!lastEnd_ || (pending_.empty() && noise_.empty()))
        return std::nullopt;
    if (!shortSilenceSeen_)
        return *lastEnd_ + timing_.silence;
    if (!longSilenceSeen_ && !pending_.empty())
        return *lastEnd_ + std::max(timing_.silence, timing_.patience);
    return std::nullopt;
}

void FrameSplitter::finish(std::vector<SplitFrame>& out) {
    silence(std::max(timing_.silence, timing_.patience), out);
    shortSilenceSeen_ = longSilenceSeen_ = true;
}

// What a silence ends: the noise so far, a frame of no length rule with a good CRC over it,
// and after `patience` a frame still unfinished, as noise.
void FrameSplitter::silence(Micros silentFor, std::vector<SplitFrame>& out) {
    const bool patient = silentFor < std::max(timing_.silence, timing_.patience);
    if (!pending_.empty()) {
        const Found front = lookAt(pending_);
        if (front.look == Look::Unsized && CrcAt(pending_, pending_.size())) {
            flushNoise(out);
            emit(FrameKind::Unsized, 0, pending_.size(), out);
            drop(pending_.size());
        } else if (front.look != Look::Unfinished || !patient || !frontAtBoundary_) {
            toNoise(0, pending_.size(), out);
            drop(pending_.size());
        }
    }
    flushNoise(out);
    frontAtBoundary_ = true; // what comes after a silence starts a frame
}

// The awaited reply's length, where the front is that reply with a bad CRC: the station and
// function asked, and its own byte count giving the length the request gives. 0 otherwise.
std::size_t FrameSplitter::badReplyLength(std::span<const std::uint8_t> rest) const {
    if (awaited_.empty() || awaitedLength_ == 0 || rest.size() < awaitedLength_ ||
        (awaited_[0] != 0 && rest[0] != awaited_[0]) || rest[1] != awaited_[1])
        return 0;
    return ReplyFrameLength(rest) == awaitedLength_ ? awaitedLength_ : 0;
}

// Frames off the front while the front decides; a front that cannot yet is held, unless a
// whole frame further on shows that it was none.
void FrameSplitter::advance(std::vector<SplitFrame>& out) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        const std::span<const std::uint8_t> rest = std::span(pending_).subspan(at);
        const Found front = lookAt(rest);
        const std::size_t bad = front.look == Look::NoFrame ? badReplyLength(rest) : 0;
        std::size_t later = 0;
        if (front.look == Look::Whole) {
            flushNoise(out);
            emit(front.kind, at, front.length, out);
            at += front.length;
            frontAtBoundary_ = true;
        } else if (bad != 0 && !laterFrame(at, at + bad, later)) {
            flushNoise(out); // a reply with a bad CRC is noise of its own
            toNoise(at, bad, out);
            flushNoise(out);
            awaited_.clear();
            at += bad;
            frontAtBoundary_ = true;
        } else if (bad == 0 && (front.look == Look::NoFrame || rest.size() > kLongestRtuFrame)) {
            toNoise(at, 1, out);
            ++at;
            frontAtBoundary_ = false;
        } else if (laterFrame(at, pending_.size(), later)) {
            toNoise(at, later - at, out);
            at = later;
        } else {
            break;
        }
    }
    drop(at);
}

// The first offset after `from` and before `to` where a whole frame lies; offsets that could
// not yet tell are looked at again only once the bytes they need are there.
bool FrameSplitter::laterFrame(std::size_t from, std::size_t to, std::size_t& at) {
    for (std::size_t k = from + 1; k < to && k + kShortestFrame <= pending_.size(); ++k) {
        if (needed_[k] > pending_.size() - k)
            continue;
        const Found found = lookAt(std::span(pending_).subspan(k));
        if (found.look == Look::Whole) {
            at = k;
            return true;
        }
        needed_[k] = found.look == Look::Unfinished ? found.length : kNever;
    }
    return false;
}

void FrameSplitter::emit(FrameKind kind, std::size_t from, std::size_t length,
                         std::vector<SplitFrame>& out) {
    SplitFrame frame;
    frame.kind = kind;
    frame.bytes.assign(pending_.begin() + static_cast<std::ptrdiff_t>(from),
                       pending_.begin() + static_cast<std::ptrdiff_t>(from + length));
    frame.start = ends_[from] - timing_.character;
    frame.end = ends_[from + length - 1];
    if (kind == FrameKind::Request) {
        awaited_ = frame.bytes;
        const std::optional<Request> request = RequestOfFrame(awaited_);
        awaitedLength_ = request ? BuildFrame(*request).info.expectedLength : 0;
        std::fill(needed_.begin(), needed_.end(), 0); // a reply's length is known now
        if (request && ExpectsNoReply(*request))
            awaited_.clear();
    } else if (kind == FrameKind::Reply && !awaited_.empty() && awaited_[0] != 0 &&
               frame.bytes[0] == awaited_[0]) {
        awaited_.clear(); // answered: what comes next is no reply to it
        awaitedLength_ = 0;
        std::fill(needed_.begin(), needed_.end(), 0);
    }
    out.push_back(std::move(frame));
}

void FrameSplitter::toNoise(std::size_t from, std::size_t length, std::vector<SplitFrame>& out) {
    if (length == 0)
        return;
    if (noise_.empty())
        noiseStart_ = ends_[from] - timing_.character;
    for (std::size_t k = from; k < from + length; ++k) {
        noise_.push_back(pending_[k]);
        noiseEnd_ = ends_[k];
        if (noise_.size() >= kLongestRtuFrame) // a long run comes out in pieces
            flushNoise(out);
        if (noise_.empty() && k + 1 < from + length)
            noiseStart_ = ends_[k + 1] - timing_.character;
    }
}

void FrameSplitter::flushNoise(std::vector<SplitFrame>& out) {
    if (noise_.empty())
        return;
    SplitFrame frame;
    frame.kind = FrameKind::Noise;
    frame.bytes = std::move(noise_);
    frame.start = noiseStart_;
    frame.end = noiseEnd_;
    noise_.clear();
    out.push_back(std::move(frame));
}

void FrameSplitter::drop(std::size_t count) {
    const auto n = static_cast<std::ptrdiff_t>(std::min(count, pending_.size()));
    pending_.erase(pending_.begin(), pending_.begin() + n);
    ends_.erase(ends_.begin(), ends_.begin() + n);
    needed_.erase(needed_.begin(), needed_.begin() + n);
}

} // namespace exchange
