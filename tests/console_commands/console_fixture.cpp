#include "tests/console_commands/console_fixture.h"

#include <thread>

Bytes ConsoleTest::exchange(int button, std::size_t requestLength, const Bytes& reply) {
    Bytes request;
    // The request is on the line before the console starts its wait; the peer answers
    // at once, well inside it.
    std::thread peer([&] {
        request = pty().readMaster(requestLength, 5000);
        if (!reply.empty() && request.size() == requestLength)
            pty().writeMaster(reply);
    });
    click(button);
    peer.join();
    const Bytes extra = pty().readMaster(512, 0);
    request.insert(request.end(), extra.begin(), extra.end());
    return request;
}

void ConsoleTest::waitForResponseChange(const std::string& before) {
    ravelin_test::RunEventsUntil([&] { return text(IDC_RESPONSE) != before; });
}
