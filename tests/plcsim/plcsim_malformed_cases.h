// Requests whose length, quantity or byte count does not fit their function, or whose
// function plcsim does not serve, shared by the line and the Modbus TCP tests: unit id and PDU as a
// frame prints them, without a CRC. After each, a good request must still be answered.
#pragma once

#include "tests/support/named_rows.h"

namespace plcsim_test {

using ravelin_test::PrintTo;

struct MalformedCase {
    const char* name;
    const char* request;
    const char* reply; // "": no reply
};

// The writes go to register or coil 0x10, so the follow-up reads show they were not done.
inline constexpr MalformedCase kMalformed[] = {
    {"WriteRegistersCountBelowQuantity", "01 10 00 10 00 02 03 00 01 00", "01 90 03"},
    {"WriteRegistersCountAboveData", "01 10 00 10 00 01 04 00 01", "01 90 03"},
    {"WriteRegistersCountFitsDataNotQuantity", "01 10 00 10 00 02 02 00 01", "01 90 03"},
    {"WriteCoilsCountBelowQuantity", "01 0F 00 10 00 0A 01 FF", "01 8F 03"},
    {"WriteCoilsCountAboveQuantity", "01 0F 00 10 00 0A 03 FF 03 00", "01 8F 03"},
    {"WriteCoilsCountOfOneByteLess", "01 0F 00 10 00 11 02 FF FF", "01 8F 03"},
    {"ReadOfNoRegisters", "01 03 00 00 00 00", "01 83 03"},
    {"ReadOfMoreRegistersThanAReplyHolds", "01 03 00 00 00 7E", "01 83 03"},
    {"ReadOfMoreCoilsThanAReplyHolds", "01 01 00 00 07 D1", "01 81 03"},
    {"ReadDeviceIdentificationOfNoSuchCode", "01 2B 0E 05 00", "01 AB 03"},
    {"ReadExceptionStatusWithExtraBytes", "01 07 01 02", "01 87 01"},
    {"ReadWriteCountAboveQuantity", "01 17 00 00 00 01 00 10 00 01 04 12 34 56 78", "01 97 03"},
    {"ReadWithATrailingByte", "01 03 00 00 00 01 00", ""},
    {"WriteRegistersCutShort", "01 10 00 10 00 02 04 00 01", ""},
    {"BadCountToAnotherStation", "02 10 00 10 00 02 03 00 01 00", ""},
    {"BroadcastWithABadCount", "00 10 00 10 00 02 03 00 01 00", ""},
    {"BroadcastReadWriteWithABadCount", "00 17 00 00 00 01 00 10 00 01 04 12 34 56 78", ""},
    {"BroadcastServerId", "00 11", ""},
};

// The good requests after each case, and their replies: register 0x10 and coils 0x10..0x17
// as plcsim starts.
inline constexpr const char* kFollowUps[][2] = {
    {"01 03 00 10 00 01", "01 03 02 10 10"},
    {"01 01 00 10 00 08", "01 01 01 55"},
};

} // namespace plcsim_test
