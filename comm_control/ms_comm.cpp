// The properties of the serial control, each checked and mapped onto the port.
#include "comm_control/ms_comm.h"

#include "comm_control/ms_comm_state.h"
#include "link/line_settings.h"
#include "link/make_link.h"
#include "link/ports/port_names.h"
#include "link/serial_error.h"
#include "link/texts/serial_messages.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The setters call this before they store anything, so a refused value leaves the property as it
// was.
void RequireAtLeast(const char* property, long value, long minimum) {
    if (value < minimum)
        throw SerialError(std::string(property) + " " + std::to_string(value) +
                          " is out of range (at least " + std::to_string(minimum) + ")");
}

} // namespace

CMSComm::CMSComm() : d_(std::make_unique<State>()) {}

// The destructor is defined here because the unique_ptr needs the complete State, which the public
// header only declares.
CMSComm::~CMSComm() {
    d_->close();
}

void CMSComm::SetCommPort(short port) {
    if (port < 1 || port > 255)
        throw SerialError("CommPort " + std::to_string(port) +
                          " is not a port number (COM1 to COM255)");
    // Taken while open too; it counts from the next open, as the console closes and reopens right
    // after.
    d_->commPort = port;
}

// The text is stored unchecked. The port number is kept beside it, so an empty path brings
// CommPort back into use.
void CMSComm::SetDevicePath(const std::string& path) {
    d_->devicePathOverride = path;
}

short CMSComm::GetCommPort() const {
    return d_->commPort;
}

void CMSComm::SetPortOpen(bool open) {
    if (!open) {
        d_->close();
        return;
    }
    // Opening an open port does nothing; a new port or path takes effect only after a close.
    if (!d_->isOpen())
        d_->open();
}

bool CMSComm::GetPortOpen() const {
    return d_->isOpen();
}

void CMSComm::SetSettings(const std::string& settings) {
    const LineSettingsResult parsed = ParseLineSettings(settings);
    // The parser returns either an error text or the settings; the error is thrown with the port's
    // name in front.
    if (const auto* error = std::get_if<std::string>(&parsed))
        throw SerialError(comName() + ": " + *error);
    const LineSettings wanted = std::get<LineSettings>(parsed);
    if (d_->isOpen())
        d_->applySettings(wanted); // a refusal leaves the line as it was
    // Stored last, so that a throw from applySettings leaves GetSettings, and the write time limit
    // that is computed from the baud rate, matching the line.
    d_->settings = wanted;
}

std::string CMSComm::GetSettings() const {
    return FormatLineSettings(d_->settings);
}

// Bytes already held are not cut when the size goes down. Until enough of them are read there is
// no room, and hold counts new bytes as dropped.
void CMSComm::SetInBufferSize(short size) {
    RequireAtLeast("InBufferSize", size, 1);
    d_->inBufferSize = size;
}

short CMSComm::GetInBufferSize() const {
    return d_->inBufferSize;
}

void CMSComm::SetOutBufferSize(short size) {
    RequireAtLeast("OutBufferSize", size, 1);
    d_->outBufferSize = size;
}

short CMSComm::GetOutBufferSize() const {
    return d_->outBufferSize;
}

// The count is checked before the port, so a nonzero value gets its own message even while closed.
void CMSComm::SetInBufferCount(short count) {
    if (count != 0)
        throw SerialError("InBufferCount can only be set to 0 (discard the received bytes), not " +
                          std::to_string(count));
    d_->requireOpen();
    d_->discardInput();
}

short CMSComm::GetInBufferCount() {
    d_->requireOpen();
    // Pulls first so that bytes still in the driver are counted too, which is why this getter is
    // not const and can throw. A count above 32767 is reported as 32767, as it would not fit a
    // short.
    d_->pullFromSystem();
    return static_cast<short>(std::min<std::size_t>(
        d_->received.size(), static_cast<std::size_t>(std::numeric_limits<short>::max())));
}

void CMSComm::SetInputLen(short length) {
    RequireAtLeast("InputLen", length, 0);
    d_->inputLen = length;
}

void CMSComm::SetRThreshold(short threshold) {
    RequireAtLeast("RThreshold", threshold, 0);
    d_->rThreshold = threshold;
    // Bytes already buffered may satisfy the new threshold, and no further byte may come to raise
    // the event. The amount is checked on delivery.
    d_->scheduleEvent();
}

void CMSComm::SetInputMode(long mode) {
    if (mode != comInputModeText && mode != comInputModeBinary)
        throw SerialError("InputMode " + std::to_string(mode) +
                          " is neither 0 (text) nor 1 (binary)");
    d_->inputMode = mode;
}

void CMSComm::SetOutput(const std::vector<std::uint8_t>& bytes) {
    d_->requireOpen();
    // Checked before awaitingInput is set, so an oversized message does not hold back receive
    // events.
    if (bytes.size() > static_cast<std::size_t>(d_->outBufferSize))
        throw SerialError(serial_text::Where(d_->openName, d_->openPath) + ": " +
                          std::to_string(bytes.size()) + " bytes do not fit the output buffer of " +
                          std::to_string(d_->outBufferSize));
    // From here until the next Input the reply belongs to the transaction.
    d_->awaitingInput = true;
    d_->write(bytes);
}

std::vector<std::uint8_t> CMSComm::GetInput() {
    d_->requireOpen();
    d_->pullFromSystem();
    // The smaller limit wins: with InBufferSize 1024 and InputLen 8, one call returns at most 8
    // bytes. With InputLen 0 only the buffer size counts. Even an empty result ends the wait for a
    // reply, as take clears awaitingInput.
    std::size_t limit = static_cast<std::size_t>(d_->inBufferSize);
    if (d_->inputLen > 0)
        limit = std::min(limit, static_cast<std::size_t>(d_->inputLen));
    return d_->take(limit);
}

// Reads and clears the count in one step, so each dropped byte is reported once.
std::uint64_t CMSComm::takeDroppedCount() {
    return std::exchange(d_->dropped, 0);
}

// The bytes stay buffered for GetInput. The transaction is still pending afterwards, so no receive
// event is raised for them.
bool CMSComm::WaitForInput(int timeoutMs) {
    d_->requireOpen();
    return d_->waitForInput(timeoutMs);
}

void CMSComm::setOnComm(std::function<void()> handler) {
    d_->onComm = std::move(handler);
}

void CMSComm::setOnPortLost(std::function<void(const std::string&)> handler) {
    d_->onPortLost = std::move(handler);
}

short CMSComm::GetCommEvent() const {
    return d_->commEvent;
}

std::string CMSComm::comName() const {
    // The name alone: no need to look for the device behind it.
    if (!d_->devicePathOverride.empty())
        return d_->devicePathOverride;
    return "COM" + std::to_string(d_->commPort);
}

std::string CMSComm::devicePath() const {
    return portTarget().devicePath;
}

std::string CMSComm::openNotice() const {
    return d_->isOpen() ? d_->openNotice : std::string();
}

void CMSComm::SetRs485(Rs485Mode mode) {
    d_->rs485 = mode;
}

Rs485State CMSComm::rs485() const {
    // There is a link to ask only while the port is open; when closed the default state is
    // returned.
    return d_->isOpen() ? Rs485InForce(*d_->link, d_->rs485) : Rs485State{};
}

bool CMSComm::networkLine() const {
    // A link that does not apply the line settings itself is taken as a network line. The open
    // check must come first, since it guards the use of link.
    return d_->isOpen() && !d_->link->settingsApplied();
}

bool CMSComm::framesReplies() const {
    return d_->isOpen() && d_->link->framesReplies();
}

PortTarget CMSComm::portTarget() const {
    // The target recorded at open is used, because CommPort or the path may have been changed
    // since.
    if (d_->isOpen())
        return d_->openTarget;
    return d_->target();
}
