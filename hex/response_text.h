// The Response text: every received byte as "%02X ", kept to a bounded size, so a device
// that never stops sending costs neither memory nor display time that grows with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ResponseText {
public:
    // Hex text kept; past it the bytes are only counted.
    static constexpr std::size_t kShownChars = 64 * 1024;
    // A line break after as many bytes as one read of Input yields: a reply shows on one
    // line, and appending to a long text lays out only its last line again.
    static constexpr std::size_t kBytesPerLine = 1024;

    // Works on the console's member; an emptied member starts it over.
    explicit ResponseText(std::string& text) : text_(text) {}

    // Appends `bytes`, and counts `dropped` bytes the serial component could not hold.
    // Returns how many leading bytes of the text stayed as they were.
    std::size_t append(std::span<const std::uint8_t> bytes, std::uint64_t dropped);

    std::uint64_t notShown() const { return notShown_; }
    // How many leading bytes of the last append were shown; the rest were only counted.
    std::size_t lastShown() const { return lastShown_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    void syncWithText();
    std::string notes() const;

    std::string& text_;
    std::size_t hexChars_ = 0;   // the hex part, line breaks included
    std::size_t lineBytes_ = 0;  // bytes on the last hex line
    std::size_t noteChars_ = 0;  // the note lines after the hex part
    std::uint64_t notShown_ = 0; // bytes past kShownChars
    std::uint64_t dropped_ = 0;  // input overrun
    std::size_t lastShown_ = 0;  // of the last append
};
