// The standard names of Modbus exception codes, as logs and scripts show them.
#pragma once

#include <cstdint>

// "illegal data address" for 2; "unknown" for a code the standard does not name.
const char* ExceptionName(std::uint8_t code);
