// The bus's pseudo-terminals. The bus keeps only the master ends: while no client has a
// slave open, the master shows a hang-up and that port hears nothing, as a closed port on a
// real line, and a client can close and open its slave again at any time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bus {

struct Port {
    int master = -1;
    std::string path;     // the slave, /dev/pts/N
    bool client = false;  // a client has the slave open
    std::vector<std::uint8_t> arrived; // received, not yet handed to the client
};

// Opens `count` pairs, sets each slave raw (a cooked slave would echo and translate bytes;
// the setting stays with the pair) and closes the slave again. False with `error` set.
bool OpenPorts(int count, std::vector<Port>& ports, std::string& error);

void ClosePorts(std::vector<Port>& ports);

// Reads what a client wrote, at most `room` bytes. False when the client has gone.
bool ReadClient(Port& port, std::size_t room, std::vector<std::uint8_t>& into);

// Writes `bytes` to the client without waiting; what does not fit is lost, as on an
// overrun. Returns the bytes lost.
std::size_t WriteClient(Port& port, const std::vector<std::uint8_t>& bytes);

// Whether a client has the slave open now (the master shows no hang-up).
bool HasClient(const Port& port);

} // namespace bus
