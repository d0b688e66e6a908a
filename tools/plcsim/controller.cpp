#include "controller.h"

#include "frame.h"
#include "identity.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace plcsim {

namespace {

constexpr int kTableSize = 0x10000; // every address a request can name

constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalDataValue = 3;

constexpr std::uint8_t kReportServerId = 0x11;
constexpr std::uint8_t kRunning = 0xFF; // run indicator status: ON

// libmodbus waits its response timeout before some exceptions it builds (a read of 0 or
// too many registers): 1 us, the least it takes, so they go out at once.
constexpr std::uint32_t kLibmodbusWaitUs = 1;

} // namespace

Controller::Controller(const Options& options)
    : options_(options), address_(options.address), baudCode_(options.baudCode) {
    // The device string is never opened: the line is handed over with modbus_set_socket.
    ctx_ = modbus_new_rtu("plcsim", 9600, 'N', 8, 1);
    map_ = modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize);
    if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        pipe_[0] = pipe_[1] = -1;
    }
    if (ctx_ != nullptr) {
        modbus_set_socket(ctx_, pipe_[1]);
        modbus_set_response_timeout(ctx_, 0, kLibmodbusWaitUs);
    }
    if (!options.map.points.empty())
        mapped_ = std::make_unique<MapTables>(options.map);
    if (map_ != nullptr && mapped_)
        mapped_->Fill(*map_);
    else if (map_ != nullptr)
        FillPattern();
}

Controller::~Controller() {
    if (map_ != nullptr) {
        modbus_mapping_free(map_);
    }
    if (ctx_ != nullptr) {
        modbus_free(ctx_); // no modbus_close: the socket is our pipe, closed below
    }
    for (int fd : pipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Each register table has its own offset, so a value shows its table and address: holding register
// 5 reads 0x1005, input register 5 reads 0x2005. Sums wrap at 16 bits, so holding register 0xF000
// reads 0.
void Controller::FillPattern() {
    for (int a = 0; a < kTableSize; ++a) {
        map_->tab_registers[a] = static_cast<std::uint16_t>(0x1000 + a);
        map_->tab_input_registers[a] = static_cast<std::uint16_t>(0x2000 + a);
        map_->tab_bits[a] = (a % 2 == 0) ? 1 : 0;
        map_->tab_input_bits[a] = (a % 3 == 0) ? 1 : 0;
    }
}

bool Controller::TouchesParameters(std::span<const std::uint8_t> request) const {
    const auto range = TouchedRange(request);
    const std::uint8_t fc = request[1];
    // A coil or input register with the same number lies in another table and does not count.
    const bool registers = fc == 0x03 || WritesRegisters(fc);
    return registers && range && range->Overlaps(kAddressRegister, kBaudRegister);
}

// In the order of the application protocol: the function, the byte count, then the
// addresses (--exception) and the values written to the parameter registers.
int Controller::ExceptionFor(std::span<const std::uint8_t> request) const {
    if (!IsSupportedFunction(request[1]))
        return kIllegalFunction;
    if (ByteCountDisagrees(request))
        return kIllegalDataValue;
    if (const int code = RuleFor(request); code != 0)
        return code;
    if (const int code = mapped_ ? mapped_->Refusal(request) : 0; code != 0)
        return code;
    if (TouchesParameters(request) && !ParameterWriteValid(request))
        return kIllegalDataValue;
    if (MasksParameters(request))
        return kIllegalDataValue;
    return 0;
}

// The parameter registers take 06 and 16 alone, whose values are checked; 22 and 23 would
// change the station address unchecked.
bool Controller::MasksParameters(std::span<const std::uint8_t> request) const {
    const std::uint8_t fc = request[1];
    if (fc == 0x16)
        return Word(request, 2) == kAddressRegister || Word(request, 2) == kBaudRegister;
    if (fc != 0x17 || request.size() < 10)
        return false;
    const AddressRange written{Word(request, 6), std::max<std::uint32_t>(Word(request, 8), 1)};
    return written.Overlaps(kAddressRegister, kBaudRegister);
}

int Controller::RuleFor(std::span<const std::uint8_t> request) const {
    const auto range = TouchedRange(request);
    if (!range) {
        return 0;
    }
    for (const ExceptionRule& rule : options_.exceptions) {
        if (range->Contains(rule.address)) {
            return rule.code;
        }
    }
    return 0;
}

// A station address outside 1..247 would make the device unreachable: refuse it.
bool Controller::ParameterWriteValid(std::span<const std::uint8_t> request) const {
    const std::uint8_t fc = request[1];
    const auto range = TouchedRange(request);
    if (!WritesRegisters(fc) || !range || !range->Contains(kAddressRegister)) {
        return true;
    }
    std::uint32_t value = 0;
    if (fc == 0x06) {
        value = Word(request, 4);
    } else {
        // Data starts at offset 7, two bytes per register: a write starting at 0x4CFF has the
        // station address at 7 + 2 * 1 = 9.
        const std::size_t at = 7 + 2 * (kAddressRegister - range->first);
        if (at + 1 >= request.size()) {
            return true; // malformed: libmodbus answers it
        }
        value = Word(request, at);
    }
    return value >= 1 && value <= 247;
}

// The pipe is non-blocking, so once it is empty read fails and the loop ends instead of hanging.
// An empty result means libmodbus wrote nothing.
std::vector<std::uint8_t> Controller::Captured() {
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[kMaxFrame];
    ssize_t n = 0;
    while ((n = read(pipe_[0], chunk, sizeof chunk)) > 0) {
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

// The request must fit in kMaxFrame bytes, since it is copied into a fixed buffer.
std::vector<std::uint8_t> Controller::ReplyThroughLibmodbus(std::span<const std::uint8_t> request) {
    std::uint8_t req[kMaxFrame] = {};
    std::copy(request.begin(), request.end(), req);
    // libmodbus stays silent for slave 0; ask it as our own address and restore 0 below.
    req[0] = static_cast<std::uint8_t>(address_);
    // Without this copy a read of 0x4D00 could return the fill pattern's 0x5D00, or with
    // fixedAddress a station address written earlier.
    map_->tab_registers[kAddressRegister] = static_cast<std::uint16_t>(address_);
    map_->tab_registers[kBaudRegister] = static_cast<std::uint16_t>(baudCode_);
    modbus_reply(ctx_, req, static_cast<int>(request.size()), map_);
    std::vector<std::uint8_t> reply = Captured();
    // Only a request to station 0 gets here. Its reply gets the 0 back, and the CRC is redone over
    // everything but the old CRC: in an 8-byte reply, over the first 6 bytes.
    if (reply.size() >= 4 && request[0] != req[0]) {
        reply[0] = request[0];
        std::size_t length = reply.size() - 2;
        AppendCrc(reply.data(), length);
    }
    return reply;
}

// Built here, not by libmodbus, which refuses codes from 12 up: any code 1..255 goes out.
std::vector<std::uint8_t> Controller::ExceptionReply(std::span<const std::uint8_t> request,
                                                     std::uint8_t code) {
    // A request starting 01 03 with code 2 gives 01 83 02 and two CRC bytes.
    std::uint8_t reply[5] = {request[0], static_cast<std::uint8_t>(request[1] | 0x80U), code};
    std::size_t length = 3;
    AppendCrc(reply, length);
    return {reply, reply + length};
}

// Report server ID: the station address as the server ID, running, and plcsim's own name.
std::vector<std::uint8_t> Controller::ServerId(std::span<const std::uint8_t> request) const {
    std::uint8_t reply[kMaxFrame] = {request[0], kReportServerId, 0,
                                     static_cast<std::uint8_t>(address_), kRunning};
    std::size_t length = 5;
    for (const char* c = kIdentity; *c != '\0'; ++c)
        reply[length++] = static_cast<std::uint8_t>(*c);
    reply[2] = static_cast<std::uint8_t>(length - 3);
    AppendCrc(reply, length);
    return {reply, reply + length};
}

void Controller::TakeParameters() {
    if (!options_.fixedAddress)
        address_ = map_->tab_registers[kAddressRegister] & 0xFF;
    baudCode_ = map_->tab_registers[kBaudRegister];
}

int BaudOfCode(int code) {
    return code == 0 ? 9600 : code == 1 ? 19200 : 0;
}

std::vector<std::uint8_t> Controller::Answer(std::span<const std::uint8_t> request) {
    const int slave = request[0];
    if (slave != address_ && slave != 0)
        return {};
    const int code = ExceptionFor(request);
    // Slave 0 is broadcast, but the parameter registers answer through it (Read and Write
    // PLC Address); any other broadcast is carried out as a write, never answered.
    if (slave == 0 && !TouchesParameters(request)) {
        if (code == 0 && Writes(request[1])) {
            ReplyThroughLibmodbus(request);
            TakeParameters();
        }
        return {};
    }
    if (code != 0)
        return ExceptionReply(request, static_cast<std::uint8_t>(code));
    if (request[1] == kReportServerId)
        return ServerId(request);
    if (request[1] == 0x08)
        return DiagnosticReply(request);
    if (request[1] == 0x2B)
        return DeviceIdReply(request, options_.identity, address_, baudCode_);
    std::vector<std::uint8_t> reply = ReplyThroughLibmodbus(request);
    TakeParameters();
    return reply;
}

} // namespace plcsim
