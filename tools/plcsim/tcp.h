// plcsim as a Modbus TCP server: the same controller behind libmodbus's TCP listener.
#pragma once

#include "options.h"

#include <string>

namespace plcsim {

// Listens on options.tcpHost:options.tcpPort (0: a free port), prints the port name to give
// ravelin-cli ("modbus-tcp:127.0.0.1:5020") as its first line, and answers one connection
// at a time until SIGTERM or SIGINT. Returns the exit status.
int ServeTcp(const Options& options, const std::string& program);

} // namespace plcsim
