// The form's numeric fields typed and taken: one table for the Qt and the Win32 backends.
// A transfer from the form stops at the first bad number; the fields after it keep their
// members.
#pragma once

#include "dialog/exchange_messages.h"
#include "res/resource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravelin_test {

struct Members {
    std::uint8_t readCount;
    std::uint8_t plcAddr;
    std::string coilAddr;
    std::int32_t regCount;
};

struct TransferCase {
    const char* name;
    std::string readCount, plcAddr, coilAddr, regCount; // texts typed
    std::optional<std::string> message;                 // none: the transfer passes
    int failingField;
    Members after;
};

// Members start at their defaults: 1, 1, "0", 1.
inline const std::vector<TransferCase>& TransferCases() {
    static const std::vector<TransferCase> cases = {
        {"all valid", "5", "7", "1F", "9", std::nullopt, 0, {5, 7, "1F", 9}},
        {"empty read number keeps the later fields",
         "",
         "7",
         "1F",
         "9",
         dlg::kMessageNotInteger,
         IDC_READ_COUNT,
         {1, 1, "0", 1}},
        {"read number 0 is stored, then reported",
         "0",
         "7",
         "1F",
         "9",
         dlg::RangeMessage(1, 112),
         IDC_READ_COUNT,
         {0, 1, "0", 1}},
        {"read number 113 is stored, then reported",
         "113",
         "7",
         "1F",
         "9",
         dlg::RangeMessage(1, 112),
         IDC_READ_COUNT,
         {113, 1, "0", 1}},
        {"read number 112 passes", "112", "7", "1F", "9", std::nullopt, 0, {112, 7, "1F", 9}},
        {"read number 256 does not fit a byte",
         "256",
         "7",
         "1F",
         "9",
         dlg::kMessageNotInteger,
         IDC_READ_COUNT,
         {1, 1, "0", 1}},
        {"PLC address 256 leaves the member",
         "5",
         "256",
         "1F",
         "9",
         dlg::kMessageNotInteger,
         IDC_PLC_ADDR,
         {5, 1, "0", 1}},
        {"PLC address 0 passes, no range", "5", "0", "1F", "9", std::nullopt, 0, {5, 0, "1F", 9}},
        {"register number 124 is stored, then reported",
         "5",
         "7",
         "1F",
         "124",
         dlg::RangeMessage(1, 123),
         IDC_REG_COUNT,
         {5, 7, "1F", 124}},
        {"register number not a number",
         "5",
         "7",
         "1F",
         "x",
         dlg::kMessageNotInteger,
         IDC_REG_COUNT,
         {5, 7, "1F", 1}},
    };
    return cases;
}

} // namespace ravelin_test
