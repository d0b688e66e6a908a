// The --help text; the manual page (ravelin-cli.1) says the same at more length.
#include "cli/arguments.h"

namespace cli {

std::string HelpText(const std::string& program) {
    return "Usage: " + program + R"( [OPTIONS] COMMAND [ARGUMENTS]
  -p, --port NAME       COMn (mapped as the console maps it) or a device path   [COM1]
  -s, --settings TEXT   line settings in the console's form, e.g. 19200,E,8,1   [9600,N,8,1]
  -a, --slave N         station address, decimal 0..247                          [1]
  -w, --wait MS         longest wait for a reply, 1..60000                       [2000]
      --json            one JSON object per transaction on stdout, nothing else there
  -q, --quiet           values only, one per line
  -v, --verbose         request and reply frames on stderr as well
      --yes             confirm write-plc-address without asking
      --journal FILE    write the transaction journal to FILE
      --no-journal      write no journal (also RAVELIN_JOURNAL=off)
  -h, --help, --version
Commands (addresses and register values are hexadecimal as in the console, with or without 0x;
counts and station addresses decimal):
  read-registers ADDR [COUNT]         function 03, COUNT 1..125 [1]
  read-input-registers ADDR [COUNT]   function 04, COUNT 1..125 [1]
  read-coils ADDR [COUNT]             function 01, COUNT 1..255 [1]    (the core's quantity is one byte)
  read-inputs ADDR [COUNT]            function 02, COUNT 1..255 [1]
  write-register ADDR VALUE           function 06
  write-registers ADDR V1,V2,...      function 16, 1..123 values
  write-coil ADDR on|off              function 05
  read-plc-address                    function 03 to slave 0, register 0x4D00 (the console's Read PLC Address)
  write-plc-address N                 function 06 to slave 0, register 0x4D00, value N (1..247)
  read-baud                           function 03, register 0x4D01, prints 9600bps / 19200bps / data error!
  write-baud CODE                     function 06, register 0x4D01 (0 = 9600, 1 = 19200)
  scan                                finds a lone controller: read-plc-address at each baud rate of the code
                                      table (9600 and 19200) and each parity N, E, O; prints the first that
                                      answers correctly as "found: station N at 19200,E,8,1"
  list-ports                          COM1..COMn with the device each leads to and why (as the console's tooltip)
write-plc-address is a broadcast: it changes every device on the line. It asks for confirmation on a
terminal and needs --yes when stdin is not a terminal.
Exit status: 0 correct; 1 exception reply; 2 CRC error or a malformed reply; 3 no response;
64 bad usage (nothing sent); 74 port error.
)";
}

} // namespace cli
