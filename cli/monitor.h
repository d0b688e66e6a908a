// ravelin-cli monitor: listens to a line and never sends. The port is opened as every command
// opens it (its settings applied, its input discarded), the RS-485 direction left alone, and
// nothing is ever written to it. Frames are split by the protocol first and silence second
// (exchange/frame_splitter.h), paired and judged (cli/monitor_pairs.h) and printed as they
// end (cli/monitor_report.h, --pcap cli/monitor_pcap.h). A stop, --count or --for ends it
// with the summary per station on stderr.
#pragma once

#include "cli/arguments.h"

#include <optional>
#include <string>

namespace cli {

// Why the options given do not fit the monitor; none when they do.
std::optional<std::string> MonitorRefusal(const Invocation& inv);

int RunMonitor(const Invocation& inv);

} // namespace cli
