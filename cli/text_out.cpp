/*
 * Writes text through stdio, flushing a second stream first where one is set, so that errors
 * appear after the output that preceded them.
 */
#include "cli/text_out.h"

namespace cli {

TextOut& TextOut::operator<<(std::string_view text) {
    if (flushFirst_ != nullptr)
        std::fflush(flushFirst_);
    std::fwrite(text.data(), 1, text.size(), file_);
    return *this;
}

void TextOut::flush() {
    if (flushFirst_ != nullptr)
        std::fflush(flushFirst_);
    std::fflush(file_);
}

// Built on the first call and shared by all callers after that.
TextOut& Out() {
    static TextOut out(stdout);
    return out;
}

TextOut& Err() {
    static TextOut err(stderr, stdout);
    return err;
}

} // namespace cli
