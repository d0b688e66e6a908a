// --csv: a header, then one row per transaction (time, station, status and the values), as
// RFC 4180 has it (commas between fields; a field with a comma, quote or line break quoted),
// with plain line ends, as a shell reads lines.
#pragma once

#include <string>
#include <vector>

namespace cli {

// "time,station,status,0010,0012": one column per value, named by its address.
std::string CsvHeader(const std::vector<std::string>& valueNames);

// One row; a value missing from a failed read is an empty field.
std::string CsvRow(const std::string& time, int station, const std::string& status,
                   const std::vector<std::string>& values, std::size_t valueColumns);

} // namespace cli
