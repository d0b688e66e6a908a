#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <getopt.h>

namespace plcsim {

namespace {

enum OptionId {
    kDevice = 1,
    kAddress,
    kBaudCode,
    kException,
    kSilent,
    kDelay,
    kBadCrc,
    kNoise,
    kLog,
    kHelp
};

const option kLongOptions[] = {
    {"device", required_argument, nullptr, kDevice},
    {"address", required_argument, nullptr, kAddress},
    {"baud-code", required_argument, nullptr, kBaudCode},
    {"exception", required_argument, nullptr, kException},
    {"silent", no_argument, nullptr, kSilent},
    {"delay", required_argument, nullptr, kDelay},
    {"bad-crc", no_argument, nullptr, kBadCrc},
    {"noise", required_argument, nullptr, kNoise},
    {"log", no_argument, nullptr, kLog},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// Accepts decimal, or hexadecimal with 0x, within [lo, hi].
bool ParseNumber(const char* text, long lo, long hi, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0' && value >= lo && value <= hi;
}

bool ParseException(const char* text, ExceptionRule& rule) {
    std::string arg(text);
    const auto colon = arg.find(':');
    long address = 0;
    long code = 2;
    if (!ParseNumber(arg.substr(0, colon).c_str(), 0, 0xFFFF, address)) {
        return false;
    }
    if (colon != std::string::npos && !ParseNumber(arg.substr(colon + 1).c_str(), 1, 0xFF, code)) {
        return false;
    }
    rule.address = static_cast<std::uint32_t>(address);
    rule.code = static_cast<std::uint8_t>(code);
    return true;
}

bool Apply(int id, const char* arg, Options& o) {
    long n = 0;
    switch (id) {
    case kDevice:
        o.device = arg;
        return !o.device.empty();
    case kAddress:
        if (!ParseNumber(arg, 1, 247, n))
            return false;
        o.address = int(n);
        return true;
    case kBaudCode:
        if (!ParseNumber(arg, 0, 0xFFFF, n))
            return false;
        o.baudCode = int(n);
        return true;
    case kException: {
        ExceptionRule rule;
        if (!ParseException(arg, rule))
            return false;
        o.exceptions.push_back(rule);
        return true;
    }
    case kSilent:
        o.silent = true;
        return true;
    case kDelay:
        if (!ParseNumber(arg, 0, 600000, n))
            return false;
        o.delayMs = int(n);
        return true;
    case kBadCrc:
        o.badCrc = true;
        return true;
    case kNoise:
        if (!ParseNumber(arg, 0, 4096, n))
            return false;
        o.noise = int(n);
        return true;
    case kLog:
        o.log = true;
        return true;
    default:
        return false;
    }
}

} // namespace

ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    optind = 1;
    opterr = 0;
    int id = 0;
    while ((id = getopt_long(argc, argv, "", kLongOptions, nullptr)) != -1) {
        if (id == kHelp) {
            return ParseOutcome::Help;
        }
        if (id == '?' || !Apply(id, optarg, options)) {
            const char* given = optind > 0 && optind <= argc ? argv[optind - 1] : "?";
            error = std::string("bad or unknown option near '") + given + "'";
            return ParseOutcome::Error;
        }
    }
    if (optind < argc) {
        error = std::string("unexpected argument '") + argv[optind] + "'";
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

const char* HelpText() {
    return R"(Usage: plcsim [options]

A simulated Modbus RTU controller for the Ravelin console. Without --device it opens a
pseudo-terminal pair and prints, as its first line on stdout,
    RAVELIN_COM1=/dev/pts/N
which is the port to give the console. It answers until SIGTERM or SIGINT.

Options:
  --device PATH        serve on an existing serial device instead of a new pseudo-terminal;
                       plcsim ends when that device goes away
  --address N          station address, 1..247 (default 1)
  --baud-code C        baud-rate code in register 0x4D01: 0 = 9600, 1 = 19200 (default 0)
  --exception A[:C]    answer any request touching register/coil address A with exception
                       code C (default 2, illegal data address); repeatable
  --silent             never answer
  --delay MS           answer MS milliseconds late
  --bad-crc            answer with a corrupted CRC
  --noise N            send N noise bytes before each reply
  --log                write each request ("rx 01 03 ...") and reply ("tx ...") to stderr
  --help               show this text

Register map (addresses 0x0000..0xFFFF, all writable):
  holding registers (FC03; FC06, FC16)   register a = (0x1000 + a) & 0xFFFF
  input registers   (FC04)               register a = (0x2000 + a) & 0xFFFF
  coils             (FC01; FC05, FC15)   coil a is ON when a is even
  discrete inputs   (FC02)               input a is ON when a is a multiple of 3
  parameter register 0x4D00              station address (low byte)
  parameter register 0x4D01              baud-rate code

Requests to other station addresses are ignored. Slave 0 is broadcast: writes through it
are applied silently, except that a request touching 0x4D00 or 0x4D01 through slave 0 is
answered (reply address byte 0), as the console's "Read PLC Address" and "Write PLC Address"
expect. Writing 0x4D00 changes the station address (1..247, others get exception 3) once
the reply is sent; writing 0x4D01 stores the baud-rate code (line speed is not changed).
Malformed requests and requests with a bad CRC are ignored.
)";
}

} // namespace plcsim
