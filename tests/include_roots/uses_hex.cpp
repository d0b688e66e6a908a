// Includes a header of ravelin_hex. It builds only where ravelin_hex is linked.
#include "hex/hex_text.h"

int main() {
    return FormatHexByte(0x0A) == "0A" ? 0 : 1;
}
