// read-registers ADDR --find VALUE: the four registers from ADDR read as every type and order,
// and which of them give VALUE, best first.
#pragma once

#include "cli/report.h"
#include "values/finder.h"

#include <string>
#include <vector>

namespace cli {

// The registers a --find read asks for: as many as a 64-bit value takes.
inline constexpr unsigned kFindCount = values::kFindRegisters;

// The matches among the registers of a correct reply; none for any other.
std::vector<values::Match> FindMatches(const Record& r, const std::string& wanted);

// "f32 CDAB: 3.25" per match, or "no type and order reads as 3.25"; each line ends in "\n".
std::string FindLines(const std::vector<values::Match>& matches, const std::string& wanted);

// [{"type":"f32","order":"CDAB","value":"3.25","exact":true}]
std::string MatchesJson(const std::vector<values::Match>& matches);

} // namespace cli
