// The bus's one loop: reads what each client writes, puts it on the wire, and hands each
// character to the other ports once its time on the line has passed.
#pragma once

#include "options.h"
#include "ports.h"
#include "wire.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace bus {

// Set by SIGTERM, SIGINT and SIGHUP; the loop's wait returns once it is set.
extern volatile std::sig_atomic_t g_stop;

// Blocks the stop signals outside the loop's wait, which unblocks them atomically.
void InstallStopHandlers();

class Bus {
public:
    // `watchStdin`: the end of standard input stops the bus.
    Bus(const Options& options, std::vector<Port>& ports, bool watchStdin);
    void Run();

private:
    struct Collision {
        Ns at = -1; // -1: none under way
        std::vector<int> ports;
        std::vector<std::uint8_t> bytes;
    };
    void CheckClients();
    void Deliver(Ns now);
    void Route(const Received& r);
    void FlushArrived(Port& port, int index);
    void Chunks(Ns now);
    Ns WakeAt(Ns now) const;
    bool Wait(Ns now);
    void ReadPort(int index, short revents, Ns now);
    void NoteCollision(const Received& r);
    void EndCollision();
    void Log(const std::string& text) const;

    Options options_;
    std::vector<Port>& ports_;
    bool watchStdin_;
    Wire wire_;
    Ns started_;
    Ns nextTick_ = 0;
    Collision collision_;
};

} // namespace bus
