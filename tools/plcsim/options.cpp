/*
 * Turns the command line into an Options object and builds the --help text, both from the one
 * table kOptions. ParseOptions hands the rows to getopt_long, which returns a row's index, and
 * Apply checks a numeric argument against that row's range before calling its setter. The setters
 * write straight into the caller's Options, so after an error it may be partly filled. Checks that
 * involve several options, and the loading of the map file, wait until the whole command line has
 * been read. HelpText joins the rows' own help with fixed text about the registers and functions
 * served.
 */
#include "options.h"

#include "controller.h"
#include "map_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <getopt.h>

namespace plcsim {

namespace {

// Accepts decimal, or hexadecimal with 0x, within [lo, hi].
bool ParseNumber(const char* text, long lo, long hi, long& value) {
    // strtol reports overflow through errno alone and leaves it untouched on success, so errno is
    // cleared first. Base 0 lets a 0x prefix choose hexadecimal.
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    // `end != text` refuses an empty argument and the test for '\0' refuses trailing characters
    // such as "12x". `value` has been written even when this returns false, so callers must not
    // use it then.
    return errno == 0 && end != text && *end == '\0' && value >= lo && value <= hi;
}

// "0x4D00:3" gives address 0x4D00 and code 3. For "16", find returns npos, so substr takes the
// whole text and the code stays 2. A colon with nothing after it is refused, because an empty text
// is no number. `rule` is written only once both parts are valid.
bool ParseException(const std::string& arg, ExceptionRule& rule) {
    const auto colon = arg.find(':');
    long address = 0;
    long code = 2;
    if (!ParseNumber(arg.substr(0, colon).c_str(), 0, 0xFFFF, address))
        return false;
    if (colon != std::string::npos && !ParseNumber(arg.substr(colon + 1).c_str(), 1, 0xFF, code))
        return false;
    rule.address = static_cast<std::uint32_t>(address);
    rule.code = static_cast<std::uint8_t>(code);
    return true;
}

// "19200,E,8,1" or "19200,E": the speed and parity count; data and stop bits must be 8 and 1
// or 2, as a Modbus RTU line has them.
bool ParseLine(const std::string& text, LineSpeed& line) {
    const auto comma = text.find(',');
    long baud = 0;
    if (!ParseNumber(text.substr(0, comma).c_str(), 1200, 921600, baud))
        return false;
    line.baud = static_cast<int>(baud);
    // A speed on its own means no parity, whatever `line` held before.
    line.parity = 'N';
    if (comma == std::string::npos)
        return true;
    const std::string rest = text.substr(comma + 1);
    if (rest.empty() || (rest[0] != 'N' && rest[0] != 'E' && rest[0] != 'O'))
        return false;
    // From here on `line` holds the new speed and parity even if the tail is refused below; the
    // false result then makes ParseOptions end with Error.
    line.parity = rest[0];
    // For "19200,E,8,1" `rest` is "E,8,1" and its tail ",8,1" matches. The data and stop bits are
    // only checked, not stored in `line`.
    return rest.size() == 1 || rest.substr(1) == ",8" || rest.substr(1) == ",8,1" ||
           rest.substr(1) == ",8,2";
}

// "[HOST:]PORT" of --tcp; the port 0..65535, 0 for any free one.
bool ParseListen(const std::string& text, Options& o) {
    // The last colon splits host from port: "localhost:5020" gives colon 9 and the port text
    // "5020". Without a colon the whole text is the port and tcpHost keeps its default. A colon in
    // first place, as in ":5020", is refused because the host would be empty.
    const auto colon = text.rfind(':');
    long port = 0;
    if (!ParseNumber(text.substr(colon == std::string::npos ? 0 : colon + 1).c_str(), 0, 65535,
                     port) ||
        colon == 0)
        return false;
    if (colon != std::string::npos)
        o.tcpHost = text.substr(0, colon);
    o.tcpPort = static_cast<int>(port);
    return true;
}

// Deterministic noise, so a failing run can be repeated byte for byte.
Fault NoiseFault(int count) {
    // The seed lives in the closure and `mutable` lets it advance, so successive replies get
    // different noise while a new run starts the same sequence again. A copy of the closure
    // carries its own seed.
    return [count, seed = std::uint32_t{0x5EED}](std::vector<std::uint8_t>& reply) mutable {
        std::vector<std::uint8_t> noise;
        for (int i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The low bits
            // of such a generator repeat quickly, so bits 16 to 23 are taken: the first step from
            // 0x5EED gives the byte 0x62.
            seed = seed * 1103515245U + 12345U;
            noise.push_back(static_cast<std::uint8_t>(seed >> 16));
        }
        // The noise goes in front even of an emptied reply, so the order of faults matters:
        // --silent then --noise 5 leaves five noise bytes, the other way round leaves nothing.
        reply.insert(reply.begin(), noise.begin(), noise.end());
    };
}

// Flipping every bit guarantees that both CRC bytes differ from the right ones. They are found
// from the end, so noise put in front earlier does not matter. The size check covers a reply that
// --silent has already emptied.
void BadCrcFault(std::vector<std::uint8_t>& reply) {
    if (reply.size() >= 2) {
        reply[reply.size() - 1] ^= 0xFF;
        reply[reply.size() - 2] ^= 0xFF;
    }
}

// Apply and OptionHelp both recognise a numeric row by lo <= hi, so the pair 1, 0 works as an
// empty range. A text or flag row needs both constants.
constexpr long kText = 1; // lo > hi: the argument is text, not a number
constexpr long kNoNumber = 0;

struct OptionRow {
    const char* name;
    const char* argument; // nullptr: a flag
    long lo;
    long hi;
    // Returns false to refuse the argument. `number` is already within lo..hi for a numeric row
    // and 0 otherwise; `text` is empty for a flag. A null pointer marks a row that ParseOptions
    // handles itself and must not pass to Apply.
    bool (*set)(Options& o, const std::string& text, long number);
    const char* help; // lines after the first are indented under it
};

// A row's position is its getopt_long id and also its place in the help. The setters are lambdas
// without captures, since only those convert to the plain function pointer in OptionRow.
const OptionRow kOptions[] = {
    {"device", "PATH", kText, kNoNumber,
     [](Options& o, const std::string& t, long) { return !(o.device = t).empty(); },
     "serve on an existing serial device instead of a new\n"
     "pseudo-terminal; the program ends when that device goes\n"
     "away"},
    {"address", "N", 1, 247,
     [](Options& o, const std::string&, long n) {
         // Apply has checked 1..247 by now, so the narrowing loses nothing; the other numeric
         // setters rely on the same check.
         o.address = int(n);
         return true;
     },
     "station address (default 1)"},
    {"baud-code", "C", 0, 0xFFFF,
     [](Options& o, const std::string&, long n) {
         o.baudCode = int(n);
         return true;
     },
     "baud-rate code in register 0x4D01: 0 = 9600,\n"
     "1 = 19200 (default 0); any 16-bit value is stored, so a\n"
     "console reading it shows \"data error!\""},
    {"line", "SETTINGS", kText, kNoNumber,
     [](Options& o, const std::string& t, long) { return o.lineGiven = ParseLine(t, o.line); },
     "the device's own line, e.g. 19200,E,8,1 (default\n"
     "9600,N,8,1). Frames end after 3.5 characters of silence\n"
     "at its speed (1.75 ms above 19200 baud). Given, the\n"
     "device stays silent while the port's line speed, and its\n"
     "parity where the port keeps one (a pty keeps none),\n"
     "differs from this, as a device at another rate does on a\n"
     "real line; on --device it sets the device to it"},
    {"fixed-address", nullptr, kText, kNoNumber,
     [](Options& o, const std::string&, long) { return o.fixedAddress = true; },
     "answer writes to 0x4D00 but keep the station address, as\n"
     "a device whose address is set by switches"},
    {"exception", "A[:C]", kText, kNoNumber,
     [](Options& o, const std::string& t, long) {
         // Parsed into a local first, so a refused argument adds no rule to the list.
         ExceptionRule rule;
         if (!ParseException(t, rule))
             return false;
         o.exceptions.push_back(rule);
         return true;
     },
     "answer any request touching register/coil address A with\n"
     "exception code C, 1..255 (default 2, illegal data\n"
     "address); repeatable"},
    {"silent", nullptr, kText, kNoNumber,
     [](Options& o, const std::string&, long) {
         // Silence is a fault that empties the reply, not a separate flag, so it takes its turn
         // among the other faults.
         o.faults.emplace_back([](std::vector<std::uint8_t>& r) { r.clear(); });
         return true;
     },
     "never answer"},
    {"delay", "MS", 0, 600000,
     [](Options& o, const std::string&, long n) {
         o.delayMs = int(n);
         return true;
     },
     "answer MS milliseconds late"},
    {"bad-crc", nullptr, kText, kNoNumber,
     [](Options& o, const std::string&, long) {
         o.faults.emplace_back(BadCrcFault);
         return true;
     },
     "answer with both CRC bytes inverted"},
    {"noise", "N", 0, 4096,
     [](Options& o, const std::string&, long n) {
         o.faults.push_back(NoiseFault(int(n)));
         return true;
     },
     "send N noise bytes before each reply"},
    {"echo", nullptr, kText, kNoNumber,
     [](Options& o, const std::string&, long) {
         o.echo = true;
         return true;
     },
     "send every frame back as it came, before any answer, as a\n"
     "two-wire RS-485 line without echo suppression does (with\n"
     "--silent: the echo alone)"},
    {"tcp", "[HOST:]PORT", kText, kNoNumber,
     [](Options& o, const std::string& t, long) { return ParseListen(t, o); },
     "serve Modbus TCP instead of a serial line, on PORT of\n"
     "127.0.0.1 (or of HOST), one connection at a time; 0 takes\n"
     "a free port. The first line on stdout is the port name\n"
     "for ravelin-cli -p, e.g. modbus-tcp:127.0.0.1:5020. Each\n"
     "request is the length its MBAP header gives; one that is\n"
     "not answered is passed over and the next one served. The\n"
     "reply carries the request's transaction and unit id; unit\n"
     "id 0xFF is this device's own station. --bad-crc does\n"
     "nothing here (TCP has no CRC)"},
    {"map", "FILE", kText, kNoNumber,
     [](Options& o, const std::string& t, long) { return !(o.mapFile = t).empty(); },
     "serve the register map in FILE instead of the pattern\n"
     "below: CSV with the columns name, table, address, type,\n"
     "order, scale, offset, unit, access, description and\n"
     "value. Each point starts with its value (else 0); a\n"
     "request reaching an address no point covers, reading a\n"
     "write-only point or writing a read-only one gets\n"
     "exception 02"},
    {"identity", "TEXT", kText, kNoNumber,
     [](Options& o, const std::string& t, long) { return ParseIdentity(t, o.identity); },
     "\"VENDOR;PRODUCT;REVISION\": the basic objects that\n"
     "device identification (FC43, 0x2B/0x0E) answers, each\n"
     "1..64 printable characters (default\n"
     "\"Ravelin;PLCSIM;" RAVELIN_VERSION "\")"},
    {"identity-per-reply", "N", 1, 255,
     [](Options& o, const std::string&, long n) {
         o.identity.perReply = int(n);
         return true;
     },
     "put at most N objects in one identification\n"
     "reply, the rest after \"more follows\" (default: as\n"
     "many as fit a frame)"},
    {"log", nullptr, kText, kNoNumber,
     [](Options& o, const std::string&, long) {
         o.log = true;
         return true;
     },
     "write each request (\"rx 01 03 ...\") and reply\n"
     "(\"tx ...\") to stderr"},
    {"help", nullptr, kText, kNoNumber, nullptr, "show this text"},
    {"version", nullptr, kText, kNoNumber, nullptr, "show the version"},
};

constexpr int kOptionCount = static_cast<int>(sizeof kOptions / sizeof kOptions[0]);

// At most this many characters of a wrong argument are repeated in the message.
constexpr std::size_t kEchoLength = 64;

// Counts UTF-8 characters, not bytes, so that a cut never falls inside one.
std::string Echo(const char* text) {
    std::string echoed;
    std::size_t characters = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        // Bytes of the form 10xxxxxx continue a character and are copied without being counted.
        const bool continuation = (static_cast<unsigned char>(*at) & 0xC0U) == 0x80U;
        // The count is compared before it is raised, so 64 characters pass whole and the first
        // byte of the 65th brings the dots.
        if (!continuation && characters++ == kEchoLength)
            return echoed + "...";
        echoed += *at;
    }
    return echoed;
}

bool Apply(const OptionRow& row, const char* arg, Options& o) {
    // getopt_long leaves optarg null for a flag, and a std::string must not be built from a null
    // pointer.
    const std::string text = arg != nullptr ? arg : "";
    long number = 0;
    if (row.lo <= row.hi && !ParseNumber(text.c_str(), row.lo, row.hi, number))
        return false;
    return row.set(o, text, number);
}

std::string OptionHelp() {
    std::string text;
    for (const OptionRow& row : kOptions) {
        std::string head = std::string("  --") + row.name;
        if (row.argument != nullptr)
            head += std::string(" ") + row.argument;
        // Help starts at column 23: "  --address N" has 13 characters and is padded with 10
        // spaces. A longer head still gets one space, so the 24 characters of "
        // --identity-per-reply N" push its first help line to column 25.
        head.resize(std::max<std::size_t>(head.size() + 1, 23), ' ');
        std::string help = row.help;
        // The range comes from the values Apply enforces, so the help shows "1..247: station
        // address" without repeating the numbers in the row's text.
        if (row.lo <= row.hi)
            help = std::to_string(row.lo) + ".." + std::to_string(row.hi) + ": " + help;
        // Each newline becomes a newline and 23 spaces. Stepping 24 characters passes over that
        // replacement; otherwise find would meet the same newline again and the loop would not
        // end.
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += 24)
            help.replace(at, 1, "\n" + std::string(23, ' '));
        text += head + help + "\n";
    }
    return text;
}

// The register map and the functions served, exactly those Controller::Answer serves.
std::string ServedHelp() {
    // The raw string prints its line breaks as they stand and is split only to insert kIdentity.
    // The mask in the formulas makes values wrap: holding register 0xF000 reads 0x1000 + 0xF000 =
    // 0x10000, cut to 0x0000.
    return R"(Register map without --map (addresses 0x0000..0xFFFF, all writable):
  holding registers (FC03; FC06, FC16)   register a = (0x1000 + a) & 0xFFFF
  input registers   (FC04)               register a = (0x2000 + a) & 0xFFFF
  coils             (FC01; FC05, FC15)   coil a is ON when a is even
  discrete inputs   (FC02)               input a is ON when a is a multiple of 3
  parameter register 0x4D00              station address (low byte)
  parameter register 0x4D01              baud-rate code

Functions served, and no others (decimal, hexadecimal in brackets):
  FC01 (0x01) read coils                 FC15 (0x0F) write multiple coils
  FC02 (0x02) read discrete inputs       FC16 (0x10) write multiple registers
  FC03 (0x03) read holding registers     FC17 (0x11) report server ID
  FC04 (0x04) read input registers       FC22 (0x16) mask write register
  FC05 (0x05) write single coil          FC23 (0x17) read/write registers
  FC06 (0x06) write single register      FC43 (0x2B) device identification
  FC08 (0x08) diagnostics, sub-function 0x0000 (return query data) alone
Report server ID answers the station address as server ID, run status ON
(0xFF) and ")" + std::string(kIdentity) +
           R"(". Return query data sends the request back
as it came; another sub-function gets exception 01. Mask write and read/write
registers work on the holding registers (FC23 writes before it reads); on
0x4D00 and 0x4D01 they get exception 03. Device identification (MEI type
0x0E) answers the read codes 1 (basic: vendor name, product code, revision
from --identity), 2 (regular: adds product name 0x04 and model name 0x05) and
3 (extended: adds 0x80 station address and 0x81 baud-rate code as text) as a
stream from the object asked, with "more follows" while objects remain, and 4
with one object. Any other function (FC07 among them) gets exception 01,
illegal function. A quantity out of range (reads of 1..125 registers or
1..2000 coils, writes of 1..123 registers or 1..1968 coils, FC23's 1..125 read
and 1..121 written) gets exception 03, illegal data value, and so does FC15,
FC16 or FC23 whose byte count is not the one its quantity gives
(quantity / 8 rounded up; 2 x quantity).
)";
}

} // namespace

// Options take effect as they are met: --help or --version returns at once, so a mistake before it
// is still reported and one after it is not seen.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    std::vector<option> table;
    // With a null flag pointer, getopt_long returns the last field, here the row index.
    for (int i = 0; i < kOptionCount; ++i)
        table.push_back(
            {kOptions[i].name, kOptions[i].argument ? required_argument : no_argument, nullptr, i});
    // getopt_long finds the end of the table by this zero entry.
    table.push_back({nullptr, 0, nullptr, 0});
    // Restarts getopt's global scan at the first argument, so an earlier scan has no effect.
    // Clearing opterr stops getopt printing its own message; the caller gets `error` instead.
    optind = 1;
    opterr = 0;
    int id = 0;
    while ((id = getopt_long(argc, argv, "", table.data(), nullptr)) != -1) {
        // An unknown option or a missing argument comes back as '?', which is 63. That lies beyond
        // the table's indexes, and the table must stay short enough to keep it so.
        const bool known = id >= 0 && id < kOptionCount;
        if (known && kOptions[id].set == nullptr)
            return std::string(kOptions[id].name) == "help" ? ParseOutcome::Help
                                                            : ParseOutcome::Version;
        if (!known || !Apply(kOptions[id], optarg, options)) {
            // optind already points past what was read, so for "--address 300" this is "300", and
            // for "--address=300" the whole word.
            const char* given = optind > 0 && optind <= argc ? argv[optind - 1] : "?";
            error = "bad or unknown option near '" + Echo(given) + "'";
            return ParseOutcome::Error;
        }
    }
    // GNU getopt_long moves words that are not options to the end of argv, so this is the first of
    // them even if options followed it.
    if (optind < argc) {
        error = "unexpected argument '" + Echo(argv[optind]) + "'";
        return ParseOutcome::Error;
    }
    // tcpPort starts at -1, so 0, which asks for any free port, also counts as given. Testing
    // after the loop makes the order of the two options irrelevant.
    if (options.tcpPort >= 0 && !options.device.empty()) {
        error = "--tcp and --device exclude each other";
        return ParseOutcome::Error;
    }
    // Loaded last, so a command line already refused does not touch the file; LoadMapFile gets the
    // caller's `error` for its message.
    if (!options.mapFile.empty() && !LoadMapFile(options.mapFile, options.map, error))
        return ParseOutcome::Error;
    return ParseOutcome::Run;
}

std::string HelpText(const std::string& program) {
    // The raw text begins on the same line as the program name, so the usage line reads "Usage:
    // NAME [options]".
    return "Usage: " + program + R"( [options]

A simulated Modbus RTU controller for the Ravelin console. Without --device
it opens a pseudo-terminal pair and prints, as its first line on stdout,
    RAVELIN_COM1=/dev/pts/N
which is the port to give the console. It answers until SIGTERM or SIGINT.

Options:
)" + OptionHelp() +
           "\n" + ServedHelp() + R"(
Requests to other station addresses are ignored. Slave 0 is broadcast: the
writes FC05, FC06, FC15, FC16, FC22 and FC23 through it are carried out
without a reply, nothing else is done or answered, except that a request
touching 0x4D00 or 0x4D01 through slave 0 is answered (reply address byte 0),
as the console's "Read PLC Address" and "Write PLC Address" expect. Writing
0x4D00 changes the station address (1..247, others get exception 3) once the
reply is sent; writing 0x4D01 stores the baud-rate code, and a new code 0 or 1
moves the device's own line to 9600 or 19200 baud once the reply is sent (see
--line).
A frame ends at 3.5 characters of silence. Frames with a bad CRC, cut short,
longer than their function's length (a trailing byte) or than 256 bytes are
ignored.
)";
}

} // namespace plcsim
