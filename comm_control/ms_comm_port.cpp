// Opening, closing, line settings and losing the device.
#include "comm_control/ms_comm_state.h"
#include "link/make_link.h"
#include "link/ports/port_names.h"
#include "link/serial_error.h"
#include "link/texts/serial_messages.h"

#include <utility>

PortTarget CMSComm::State::target() const {
    if (devicePathOverride.empty())
        return ResolveComPort(commPort);
    return ResolvePortName(devicePathOverride);
}

void CMSComm::State::open() {
    const PortTarget target = this->target();
    close();
    std::unique_ptr<Link> line = MakeLink(target, rs485);
    // Safe values for the open itself; the chosen ones follow, each checked on its own.
    line->open(LineSettings{});
    link = std::move(line);
    openTarget = link->target();
    openName = openTarget.comName;
    openPath = ShownPath(openTarget);
    openNotice = link->notice();
    try {
        applySettings(settings);
    } catch (const SerialError&) {
        close();
        settings = LineSettings{}; // a refused setting must not block every later open
        throw;
    }
    // What the device sent before the port was ours is not ours to read, however much.
    discardInput();
    watch();
}

void CMSComm::State::close() {
    readable.reset();
    if (link)
        link->close();
    link.reset();
    received.clear();
    dropped = 0;
    awaitingInput = false;
    lostReason.clear();
}

void CMSComm::State::applySettings(const LineSettings& wanted) {
    onLine([&] { link->apply(wanted); });
}

void CMSComm::State::requireOpen() {
    if (!lostReason.empty()) {
        const std::string reason = lostReason;
        close();
        raisePortLost({});
        throw SerialError(reason);
    }
    if (!link || !link->isOpen())
        throw SerialError(serial_text::Where(target().comName, ShownPath(target())) +
                          ": port is not open");
}

void CMSComm::State::lose(const std::string& reason) {
    const std::string message = serial_text::Vanished(openName, openPath, reason);
    close();
    raisePortLost({});
    throw SerialError(message);
}

// The receive event comes from watching the line's descriptor.
void CMSComm::State::watch() {
    const platform::Handle handle = link->watchHandle();
    if (handle < 0)
        return;
    readable = loop::WatchReadable(handle, [this] { onReadable(); });
}

void CMSComm::State::post(std::function<void(State&)> call) {
    loop::Post([alive = std::weak_ptr<State*>(alive), call = std::move(call)] {
        if (const std::shared_ptr<State*> self = alive.lock())
            call(**self);
    });
}

void CMSComm::State::raisePortLost(const std::string& message) {
    if (onPortLost)
        onPortLost(message);
}

void CMSComm::State::onReadable() {
    if (!isOpen())
        return;
    try {
        pull();
    } catch (const SerialError&) {
        const std::string reason = link->lost();
        if (reason.empty())
            return;
        // A hung-up descriptor stays readable: stop watching it, and close outside the
        // watch's own call.
        readable->setEnabled(false);
        lostReason = serial_text::Vanished(openName, openPath, reason);
        post([](State& self) {
            if (self.lostReason.empty() || !self.link)
                return;
            const std::string message = self.lostReason;
            self.close();
            self.raisePortLost(message);
        });
        return;
    }
    if (!received.empty())
        scheduleEvent();
}
