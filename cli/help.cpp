// The --help text; the manual page (ravelin-cli.1) says the same at more length. What differs
// between systems (how a COM name finds its port, what stops a poll, where the journal is) is
// in one table per system, so both texts are built and checked on every machine.
#include "cli/arguments.h"

namespace cli {
namespace {

// The fragments of the help that differ between systems. Options sets port, profiles and journal
// into the middle of the option list, and HelpText puts stops at the very end, so each fragment
// has to fit the text around it: its indent and its last line break are part of the format. All
// four fields have the same type, so two fragments swapped in a table still compile and appear in
// the wrong place.
struct SystemWords {
    // Begins in the middle of a line: Options has already written 24 characters, up to the
    // description column, so the first line has no indent and each further line brings 24 spaces
    // of its own. It closes with the default in brackets and without a line break, which the text
    // after it supplies.
    const char* port;    // the -p option's lines after "-p, --port NAME"
    // A whole paragraph that starts at the left edge. It is the last thing in the help, so it has
    // to end in a line break of its own, or a shell prompt would follow on the same line.
    const char* stops;   // what a stop is and what it does
    // Goes in behind 24 spaces that Options has written, so a second line, as in kPosix, needs the
    // same indent inside the fragment. It has no line break at its end: the literal that follows
    // starts with one.
    const char* journal; // where the day files are
    // Options puts a semicolon directly after it, so a line break at its end would push that
    // semicolon onto a line of its own.
    const char* profiles; // the --profile option's line naming profiles.ini
};

// The fragments stand in the order of the fields: port, stops, journal, profiles. The status of a
// stopped run is 128 plus the signal's number: SIGINT is 2, hence 130 for Ctrl+C, and SIGTERM is
// 15, hence 143. Both paths give their fallback on a second line, for a system where the XDG
// variable is unset.
constexpr SystemWords kPosix{
    R"(COMn (RAVELIN_COMn, else the n-th serial port, as the
                        console maps it), a device path, tcp:HOST:PORT (a serial
                        device server) or modbus-tcp:HOST[:PORT]          [COM1])",
    R"(A stop (Ctrl+C, SIGTERM, SIGHUP, SIGPIPE) ends a command after the
transaction in flight, which is printed and journaled; a second stop cuts its
wait short. The exit status is then 128 + the signal's number (130 for Ctrl+C);
--poll exits with the worst of its polls.
)",
    R"($XDG_STATE_HOME/ravelin/journal-YYYY-MM-DD.jsonl
                        (~/.local/state/ravelin when XDG_STATE_HOME is unset))",
    R"($XDG_CONFIG_HOME/ravelin/profiles.ini
                        (~/.config/ravelin when XDG_CONFIG_HOME is unset))",
};

// The raw literals matter most here: in an ordinary literal the backslashes of
// %APPDATA%\Ravelin\profiles.ini would begin escape sequences. The two statuses follow the same
// sum as in kPosix: 128 + 2 (SIGINT) is 130 and 128 + 21 (SIGBREAK) is 149.
constexpr SystemWords kWindows{
    R"(COMn (the system's COMn, as Device Manager shows it
                        under Ports), tcp:HOST:PORT (a serial device server) or
                        modbus-tcp:HOST[:PORT]                            [COM1])",
    R"(A stop (Ctrl+C, Ctrl+Break) ends a command after the transaction in flight,
which is printed and journaled; a second stop cuts its wait short. The exit
status is then 130 (Ctrl+C) or 149 (Ctrl+Break); --poll exits with the worst of
its polls.
)",
    R"(%LOCALAPPDATA%\Ravelin\journal-YYYY-MM-DD.jsonl)",
    R"(%APPDATA%\Ravelin\profiles.ini)",
};

// Builds the option list from the table it is given and reads nothing else, so one table gives the
// same text on any machine. The defaults and ranges, such as [2000] and 1..60000 for --wait, are
// typed into the text and not taken from constants: a limit changed elsewhere has to be changed
// here by hand.
std::string Options(const SystemWords& words) {
    // The std::string at the front makes each + that follows a string operation; two bare literals
    // cannot be added. The raw text is cut in three places, for port, profiles and journal, and
    // the piece after a fragment begins exactly where that fragment stops. Short options start at
    // column 3, long ones without a short form at column 7 and descriptions at column 25; a new
    // entry keeps to these columns.
    return std::string("  -p, --port NAME       ") + words.port + R"(
  -s, --settings TEXT   line settings as the console writes them, e.g.
                        19200,E,8,1                                 [9600,N,8,1]
  -a, --slave N|LIST    station address, decimal 0..247, or a list such as
                        1,3,5:9: the command runs for each in order, each result
                        marked with it                                       [1]
  -w, --wait MS         longest wait for a reply, 1..60000                [2000]
      --gap MS          least silence after a transaction before the next
                        request, 0..60000; never less than 3.5 characters    [0]
      --turnaround MS   silence after a broadcast before the next request,
                        0..60000                                           [100]
      --type TYPE       register values as u16, s16, u32, s32, f32, u64, s64,
                        f64, hex, bits or text (two characters a register):
                        reads show them beside their registers, writes take
                        them (-1, 3.25, 0x7FC00000 for raw bits) and refuse
                        what the type cannot hold; COUNT counts values of the
                        type, characters of text                [hex as above]
      --order ORDER     the bytes A (highest) onwards as the registers hold
                        them, lower address first, in any case: AB or BA
                        (16-bit values, text), ABCD, CDAB, BADC or DCBA
                        (32-bit), ABCDEFGH, GHEFCDAB, BADCFEHG or HGFEDCBA
                        (64-bit)                                  [AB, ABCD...]
      --find VALUE      read-registers, read-input-registers: read the four
                        registers from ADDR and print every type and order
                        under which they read as VALUE (a number or a text),
                        best first, e.g. "f32 CDAB: 3.25"; exit 5 if none
      --map FILE        a register map for read and write: CSV with the columns
                        name,table,address,type,order,scale,offset,unit,access,
                        description; a malformed map is refused with its line
                        and column
      --profile NAME    start from the saved setup NAME (port, settings,
                        station, wait, echo, rs485, type, order, map) in
                        )" + std::string(words.profiles) + R"(;
                        an option given replaces the profile's
      --expect LIMIT    VALUE or MIN..MAX in the values' type, inclusive; once
                        for all values or once per value; with --map
                        NAME=LIMIT in the point's unit. A value outside is
                        marked, and the exit status is 5 once every value is
                        shown
      --poll MS         repeat every MS milliseconds (1..3600000) on a fixed
                        schedule, one line per poll, then a summary on stderr
                        (polls, each status, round trips); a stop ends it
                        after the poll in flight
      --count N         end after N polls (with --poll), or N transactions
                        (monitor)
      --for SECONDS     monitor: end after SECONDS of listening
      --raw             monitor: every frame in hex with its time instead
      --pcap FILE       monitor: every frame to FILE, a capture that Wireshark
                        reads as Modbus RTU (its mbrtu.tcp.port set to 502 tells
                        a single write from its echo)
      --csv             a header, then time,station,status and the values per
                        row
      --sweep           scan: every station 1..247 at 1200 to 115200 baud,
                        parity N, E, O
      --all             scan --sweep: go on after the first find
      --try-wait MS     scan --sweep: wait per try (not below the request's own
                        line time)  [the line time of request and reply, their
                        gaps, and 50 ms]
      --station N       commission: the station address to give, 1..247
      --baud-code C     commission: the baud-rate code to give, 0 = 9600,
                        1 = 19200                    [the code is left as it is]
      --level LEVEL     identify: basic, regular or extended             [basic]
      --data HEX        diagnose: the query data, 1..250 bytes           [12 34]
      --as-is           raw: send the bytes as given, their CRC among them
      --echo            the line returns what is sent (an RS-485 adapter without
                        echo suppression; also RAVELIN_ECHO=1): the echo is
                        taken off the front of each reply, and an echo alone is
                        no response
      --rs485[=MODE]    switch the RS-485 direction by RTS: rts-on-send (RTS on
                        while sending, the default) or rts-after-send (off while
                        sending), by the driver's RS-485 mode, else around each
                        send; also RAVELIN_RS485=MODE
      --json            one JSON object per transaction on stdout, nothing else
                        there
  -q, --quiet           values only, one per line
  -v, --verbose         request and reply frames on stderr as well
      --yes             confirm write-plc-address or commission without asking
      --journal FILE    write the journal to FILE instead of the day files
                        )" +
           words.journal + R"(
      --no-journal      write no journal (also RAVELIN_JOURNAL=off)
  -h, --help, --version
)";
}

// The same on both systems, so it stands outside the tables. The counts fit the Modbus limit of
// 253 bytes for a function code with its data: 125 registers are 250 bytes, 252 with function code
// and byte count, and a 126th would make 254. A worked mask-write: register 00FF with AND FFF0 and
// OR 0005 gives 00F0 OR 0005 = 00F5. The worst status is not the largest number: stations ending
// in 5 and 1 give 1. The text must not contain a closing parenthesis followed directly by a double
// quote, which would end the raw literal.
constexpr const char* kCommands =
    R"(Commands (addresses and register values are hexadecimal as in the console, with
or without 0x; an address may also be a reference: 40001..49999 or
400001..465536 holding registers, 30001.. input registers, 10001.. discrete
inputs, coil:1.. coils; counts and station addresses decimal):
  read-registers ADDR [COUNT]        function 03, COUNT 1..125 [1]
  read-input-registers ADDR [COUNT]  function 04, COUNT 1..125 [1]
  read-coils ADDR [COUNT]            function 01, COUNT 1..2000 [1]
  read-inputs ADDR [COUNT]           function 02, COUNT 1..2000 [1]
  write-register ADDR VALUE          function 06
  write-registers ADDR V1,V2,...     function 16, 1..123 values
  write-coil ADDR on|off             function 05
  write-coils ADDR S1,S2,...         function 15, 1..1968 states, 1 on, 0 off
  read [NAME...]                     --map FILE: the points named, else every
                                     readable one, in the fewest requests;
                                     prints "NAME = VALUE UNIT"
  write NAME VALUE                   --map FILE: VALUE in the point's unit,
                                     scaled back (function 05, 06 or 16); a
                                     read-only point is refused
  read-plc-address                   function 03 to slave 0, register 0x4D00
                                     (the console's Read PLC Address)
  write-plc-address N                function 06 to slave 0, register 0x4D00,
                                     value N (1..247)
  read-baud                          function 03, register 0x4D01, prints
                                     9600bps / 19200bps / data error!
  write-baud CODE                    function 06, register 0x4D01 (0 = 9600,
                                     1 = 19200)
  scan                               finds a lone controller: read-plc-address
                                     at each baud rate of the code table (9600
                                     and 19200) and each parity N, E, O; prints
                                     the first that answers correctly as
                                     "found: station N at 19200,E,8,1"
                                     --sweep also finds controllers that do not
                                     answer the broadcast: the broadcast read at
                                     each speed, then station by station, with
                                     a progress line on a terminal
  commission                         --station N [--baud-code C]: finds the
                                     controller as scan does, writes its station
                                     address (broadcast) and reads it back,
                                     writes its baud-rate code at the new
                                     station, reopens the port at the new speed
                                     and reads both back; each step on its own
                                     line (with --json one object per step,
                                     "step" naming it)
  mask-write ADDR AND OR             function 22: the register becomes
                                     (value AND AND) OR (OR AND NOT AND)
  read-write READ_ADDR COUNT WRITE_ADDR V1,V2,...
                                     function 23: writes 1..121 values, then
                                     reads COUNT 1..125 registers
  diagnose                           function 08 sub-function 00 (return query
                                     data, --data HEX): the reply must be the
                                     request sent back
  identify                           function 43/14 (read device
                                     identification) of --level, every object
                                     ("vendor name: ..."), asking again while
                                     the device says more follows
  raw HEX...                         any frame: the bytes (01 03 or 0103) with
                                     the CRC added (--as-is: as given), the
                                     reply taken until the line falls silent
                                     for 3.5 characters or the wait ends, its
                                     CRC checked and, where the function is
                                     one Ravelin knows, decoded
  list-ports                         COM1..COMn with the device each leads to
                                     and why (as the console's tooltip)
  profile save NAME [OPTIONS]        keeps -p, -s, -a, -w, --echo, --rs485,
                                     --type, --order and --map as the profile
                                     NAME (a profile of that name replaced; the
                                     others and comments kept)
  profile list                       the profiles' names, one a line
  profile show NAME                  the profile as the file holds it
  monitor                            listens and never sends: each request
                                     paired with its reply, one line each (time,
                                     station, what it asked, values, verdict,
                                     response time); --gap MS for an adapter
                                     that batches; a stop, --count or --for
                                     ends it with a summary per station on
                                     stderr
write-plc-address and commission are broadcasts: they change every device on the
line. They ask for confirmation on a terminal and need --yes when stdin is not a
terminal.
Exit status: 0 correct; 1 exception reply; 2 CRC error, a malformed reply or
"Reply does not match the request!"; 3 no response; 5 a value outside its
--expect limit, or a commission whose read-back does not match; 64 bad usage
(nothing sent; also a profile that cannot be had); 74 port error, or a profile
file that cannot be written. With several stations or polls, the worst seen:
3, then 2, 1, 5, 0.
)";

} // namespace

// The system is a parameter, so a test can ask for the Windows text on a POSIX machine and the
// other way round. `program` is put in as given: ravelin-cli makes the first line "Usage:
// ravelin-cli [OPTIONS] COMMAND [ARGUMENTS]".
std::string HelpText(const std::string& program, platform::System system) {
    // Windows is the one case tested for; any other value of platform::System gets the POSIX
    // words. A reference is enough, as both tables last as long as the program.
    const SystemWords& words = system == platform::System::Windows ? kWindows : kPosix;
    // The options end in a line break and the commands begin right after it, with no blank line
    // between. The stops paragraph comes directly after the exit statuses and completes them with
    // the status of a stopped run. "Usage: " + program is already a std::string, so the pointers
    // behind it are appended as text.
    return "Usage: " + program + " [OPTIONS] COMMAND [ARGUMENTS]\n" + Options(words) + kCommands +
           words.stops;
}

// The text for the system the program runs on. It calls the other overload, so the two can differ
// in nothing but the choice of table.
std::string HelpText(const std::string& program) {
    return HelpText(program, platform::ThisSystem());
}

} // namespace cli
