// Arbitrary text through ParseHex and HexTextToBytes. Invariants: a conversion never produces
// more than half the text's length in bytes, and what it produced renders and converts back
// to the same bytes.
#include "hex/hex_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Heap copy of exactly the input, so any read past the text is reported.
    const std::string owned(reinterpret_cast<const char*>(data), size);
    const std::string_view text(owned.data(), owned.size());
    static_cast<void>(ParseHex(text));

    std::vector<std::uint8_t> bytes;
    HexTextToBytes(text, bytes);
    if (bytes.size() > size / 2) {
        std::abort();
    }

    std::string rendered;
    for (const std::uint8_t b : bytes) {
        rendered += FormatHexByteSpaced(b);
    }
    std::vector<std::uint8_t> again;
    HexTextToBytes(rendered, again);
    if (again != bytes) {
        std::abort();
    }
    return 0;
}
