/*
 * Extends a string owned by the caller in place. An append first checks that the text still has
 * the length it left behind, cuts off the old note lines, adds hex up to the limit and writes the
 * notes anew from the running counts. The return value is the hex length before the append, where
 * the text starts to differ.
 */
#include "hex/response_text.h"

#include "hex/hex_text.h"

namespace {

constexpr const char* kLineBreak = "\r\n";

} // namespace

void ResponseText::syncWithText() {
    if (text_.size() == hexChars_ + noteChars_)
        return;
    // Emptied (a new command) or set by someone else: what is there counts as shown.
    hexChars_ = text_.size();
    noteChars_ = 0;
    const std::size_t lastBreak = text_.rfind(kLineBreak);
    const std::size_t lastLine = lastBreak == std::string::npos ? 0 : lastBreak + 2;
    // A shown byte takes three characters: a last line of 30 characters holds 10 bytes.
    lineBytes_ = (text_.size() - lastLine) / 3;
    notShown_ = 0;
    dropped_ = 0;
}

std::string ResponseText::notes() const {
    std::string lines;
    const auto add = [&](const std::string& line) {
        // No break before the first note when there is no hex above it.
        if (hexChars_ > 0 || !lines.empty())
            lines += kLineBreak;
        lines += line;
    };
    if (notShown_ > 0)
        add("\u2026 " + std::to_string(notShown_) + " more bytes not shown");
    if (dropped_ > 0)
        add("\u2026 input overrun: " + std::to_string(dropped_) + " bytes dropped");
    return lines;
}

std::size_t ResponseText::append(std::span<const std::uint8_t> bytes, std::uint64_t dropped) {
    syncWithText();
    const std::size_t unchanged = hexChars_;
    text_.resize(hexChars_); // the notes follow the new bytes
    lastShown_ = 0;
    for (const std::uint8_t byte : bytes) {
        const bool breakLine = lineBytes_ == kBytesPerLine;
        const std::size_t needed = 3 + (breakLine ? 2 : 0);
        // Once one byte is left out, the later ones are as well, so the shown part has no gaps.
        // Starting empty, 21831 bytes fit: 21 full lines and 327 bytes, 65535 characters with the
        // breaks.
        if (notShown_ > 0 || hexChars_ + needed > kShownChars) {
            ++notShown_;
            continue;
        }
        if (breakLine) {
            text_ += kLineBreak;
            lineBytes_ = 0;
        }
        text_ += FormatHexByteSpaced(byte);
        hexChars_ += needed;
        ++lineBytes_;
        ++lastShown_;
    }
    dropped_ += dropped;
    const std::string lines = notes();
    text_ += lines;
    noteChars_ = lines.size();
    return unchanged;
}
