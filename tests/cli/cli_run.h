// Runs ravelin-cli as a child process for one test and collects what it printed. It is
// waited for by its pid; a run that hangs is ended by its pid (after a minute unless told).
#pragma once

#include <QJsonObject>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cli_test {

struct CliResult {
    int status = -1; // exit status; -1 if it did not exit normally
    std::string out;
    std::string err;
};

struct CliInput {
    std::string text;      // what stdin holds
    bool terminal = false; // stdin is a pseudo-terminal (else a pipe)
    std::vector<std::pair<std::string, std::string>> env; // set for this run only
    int stopSignal = 0; // sent to the cli by its pid once a first line is on its stdout
    bool closeOutAfterFirstLine = false; // the reader of stdout goes, as `| head -1` does
    std::function<void()> outClosed{};     // called once it has gone
    std::function<void(int pid)> started{}; // called once the cli runs, with its pid
    int longestMs = 60000; // then a run that hangs is ended by its pid
};

// The journal is off unless `input.env` says otherwise, so no test writes to a home folder.
CliResult RunCli(const std::vector<std::string>& args, const CliInput& input = {});

// Each line of `text` as a JSON object; a line that does not parse fails the test.
std::vector<QJsonObject> JsonLines(const std::string& text);

} // namespace cli_test
