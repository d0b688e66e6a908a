// What the monitor prints: one line per transaction for people (its time, station, what it
// asked, the values or exception, the verdict, the response time), one JSON object per
// transaction with the journal's keys (--json), or every frame in hex with its time (--raw);
// and the summary per station at its end. No I/O.
#pragma once

#include "cli/monitor_pairs.h"
#include "cli/station_stats.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace cli {

// Where the listening happens, as the journal names a line.
struct MonitorLine {
    std::string port;
    std::string device;
    std::string settings;
    std::chrono::microseconds character{0}; // one character at the settings; 0 unknown
    std::chrono::microseconds silence{0};   // 3.5 characters
};

// "read-registers 0x0000 ×10", "write-register 0x0001 = 0x0005", "write-coil 0x0003 on".
std::string WhatItAsked(const exchange::Request& request);

// `when` is the wall clock time of the request's start.
std::string MonitorText(const Watched& w, std::chrono::system_clock::time_point when);
// `id` counts the transactions of the run: "1", "2", ...
std::string MonitorJson(const Watched& w, const MonitorLine& line,
                        std::chrono::system_clock::time_point when, std::int64_t id);
// A frame of no transaction: "noise: 55 AA", "reply without its request: 02 03 ...".
std::string FrameText(const exchange::SplitFrame& frame,
                      std::chrono::system_clock::time_point when);
std::string FrameJson(const exchange::SplitFrame& frame,
                      std::chrono::system_clock::time_point when);
// --raw: "20:01:02.345678 request 01 03 00 00 00 02 C4 0B", or as JSON.
std::string RawFrame(const exchange::SplitFrame& frame, std::chrono::system_clock::time_point when,
                     bool json);

// The run's tally, per station in the order each first came.
class MonitorSummary {
public:
    explicit MonitorSummary(const MonitorLine& line) : line_(line) {}
    void add(const Watched& w);
    void add(const exchange::SplitFrame& frame);
    std::int64_t transactions() const { return transactions_; }
    // monitor: 12 transactions; noise: 2 runs, 9 bytes; frames of no transaction: 0
    // station 1: requests 10, replies 9
    // station 1: correct: 9, no_response: 1
    // station 1: response p50 ...; suggested --wait 40
    std::string text() const;

private:
    struct Count {
        int station = 0;
        std::int64_t requests = 0;
        std::int64_t replies = 0;
    };
    MonitorLine line_;
    StationStats stats_;
    std::vector<Count> counts_;
    std::int64_t transactions_ = 0;
    std::int64_t noiseRuns_ = 0;
    std::int64_t noiseBytes_ = 0;
    std::int64_t loneFrames_ = 0;
};

} // namespace cli
