// Text to stdout and stderr, put there as std::cout and std::cerr put it (they write through
// stdio, and std::cerr flushes std::cout first), without the iostream objects: their start-up
// builds every locale facet, about half a megabyte of a run that reads ten registers.
#pragma once

#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

class TextOut {
public:
    // `flushFirst`, if given, is flushed before each write.
    explicit TextOut(std::FILE* file, std::FILE* flushFirst = nullptr)
        : file_(file), flushFirst_(flushFirst) {}

    TextOut& operator<<(std::string_view text);
    // A character type is a character, as std::ostream writes it.
    TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
    TextOut& operator<<(signed char c) { return *this << static_cast<char>(c); }
    TextOut& operator<<(unsigned char c) { return *this << static_cast<char>(c); }
    template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char> &&
             !std::same_as<Number, signed char> && !std::same_as<Number, unsigned char>) TextOut&
    operator<<(Number n) {
        return *this << std::string_view(std::to_string(n));
    }
    void flush();

private:
    std::FILE* file_;
    std::FILE* flushFirst_;
};

TextOut& Out(); // stdout
TextOut& Err(); // stderr, with stdout flushed before each write

} // namespace cli
