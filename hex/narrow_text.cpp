/*
 * Measures and cuts UTF-8 by its narrow width without converting it: the top bits of a byte tell
 * ASCII, lead and continuation bytes apart, and a multi-byte character counts two whatever its
 * UTF-8 length.
 */
#include "hex/narrow_text.h"

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t NarrowLength(std::string_view utf8) {
    std::size_t length = 0;
    for (const unsigned char c : utf8) {
        if (c < 0x80)
            length += 1;
        else if (!IsContinuation(c)) // lead byte of a multi-byte character
            length += 2;
    }
    return length;
}

std::string_view NarrowPrefix(std::string_view utf8, std::size_t bytes) {
    std::size_t narrow = 0;
    std::size_t i = 0;
    while (i < utf8.size() && narrow < bytes) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        narrow += c < 0x80 ? 1 : 2;
        ++i;
        // Takes the continuation bytes along with their lead, so the cut falls between characters.
        while (i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i])))
            ++i;
    }
    return utf8.substr(0, i);
}
