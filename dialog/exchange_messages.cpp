/*
 * Builds the refusal text that CheckRange passes to fail().
 */
#include "dialog/exchange_messages.h"

namespace dlg {

// CheckRange accepts both bounds themselves.
std::string RangeMessage(long long min, long long max) {
    return "Please enter an integer between " + std::to_string(min) + " and " +
           std::to_string(max) + ".";
}

} // namespace dlg
