// The real console dialog on a pseudo-terminal, with a scripted peer on the master end.
#pragma once

#include "tests/support/console_driver.h"
#include "tests/support/frame_text.h"

#include <chrono>
#include <cstddef>
#include <string>

class ConsoleTest : public ::testing::Test,
                    protected ravelin_test::PtyLine,
                    protected ravelin_test::ConsoleDriver {
protected:
    static constexpr std::chrono::milliseconds kTestWait{150};

    ConsoleTest() : ConsoleDriver(kTestWait) {}

    // Clicks `button` while a peer on the line reads the request (up to `requestLength`
    // bytes) and answers with `reply` (nothing when empty). Returns every byte sent.
    Bytes exchange(int button, std::size_t requestLength, const Bytes& reply);
    // Runs the event loop until the Response text differs from `before` (or a generous
    // deadline passes, which the caller's expectations then report).
    void waitForResponseChange(const std::string& before);
};
