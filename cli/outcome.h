// A reply judged as the console judges it: the transaction core's Outcome.
#pragma once

#include "cli/commands.h"
#include "exchange/outcome.h"
#include "exchange/outcome_text.h"

namespace cli {

// One whole read of the input buffer, as the console's receive store.
inline constexpr std::size_t kReplyStoreSize = exchange::kStoreSize;

using exchange::Outcome;

} // namespace cli
