// The application object: starts the console and ends the program when it closes.
#pragma once

#include "console/start_fields.h"
#include "link/serial/rs485.h"

#include <chrono>
#include <optional>

class CModbusTestDlg;
namespace journal {
class Journal;
}

class CModbusTestApp {
public:
    // `journal` outlives the application object; none: the console writes no journal.
    explicit CModbusTestApp(journal::Journal* journal = nullptr, bool lineEchoes = false,
                            Rs485Mode rs485 = Rs485Mode::Off)
        : journal_(journal), lineEchoes_(lineEchoes), rs485_(rs485) {}

    // The fields a saved setup fills as the console opens (--profile).
    void setStartFields(const StartFields& fields) { start_ = fields; }

    // The console's fixed reply wait (--wait); none: its own.
    void setReplyWait(std::chrono::milliseconds wait) { replyWait_ = wait; }

    // Gives the console what it takes from the shell: the About box.
    static void Compose(CModbusTestDlg& console);

    // Runs the console modally; false: the program ends instead of running a message pump.
    bool InitInstance();

private:
    journal::Journal* journal_;
    bool lineEchoes_; // --echo
    Rs485Mode rs485_; // --rs485
    StartFields start_;
    std::optional<std::chrono::milliseconds> replyWait_;
};
