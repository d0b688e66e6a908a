// The console's Response field read back as a user would: the bytes shown as hex, and the
// counts of its notes ("… N more bytes not shown", "… input overrun: N bytes dropped").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ravelin_test {

struct ResponseCounts {
    std::size_t shown = 0; // bytes shown as hex
    std::uint64_t notShown = 0;
    std::uint64_t dropped = 0;
    std::size_t hexChars = 0; // the hex part, line breaks included
};

ResponseCounts CountResponse(const std::string& response);

} // namespace ravelin_test
