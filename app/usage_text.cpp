// The console's --help. What differs between systems (where the journal is, what a COM name
// leads to) is one table per system, so both texts are built and checked on every machine.
#include "app/command_line.h"

namespace {

struct SystemWords {
    const char* journal; // the day files, as the --journal option's lines go on
    const char* profiles; // profiles.ini, as the --profile option's lines go on
    const char* ports;   // the closing line: what COMn is
};

constexpr SystemWords kPosix{
    "                  $XDG_STATE_HOME/ravelin/journal-YYYY-MM-DD.jsonl\n"
    "                  (~/.local/state/ravelin when XDG_STATE_HOME is unset)\n",
    "                  $XDG_CONFIG_HOME/ravelin/profiles.ini\n"
    "                  (~/.config/ravelin when XDG_CONFIG_HOME is unset)\n",
    "RAVELIN_COMn=DEVICE makes COMn that device, e.g. RAVELIN_COM1=/dev/ttyUSB0;\n"
    "else COMn is the n-th serial port (USB adapters first).\n",
};

constexpr SystemWords kWindows{
    "                  %LOCALAPPDATA%\\Ravelin\\journal-YYYY-MM-DD.jsonl\n",
    "                  %APPDATA%\\Ravelin\\profiles.ini\n",
    "COMn is the system's COMn, as Device Manager shows it under Ports (COM & LPT).\n",
};

} // namespace

std::string UsageText(platform::System system) {
    const SystemWords& words = system == platform::System::Windows ? kWindows : kPosix;
    return std::string("Usage: ravelin [--journal FILE | --no-journal] [--echo] [--rs485[=MODE]]\n"
                       "               [--profile NAME] [--wait MS]\n"
                       "The Modbus RTU test console: one window, seven commands, on a serial port.\n"
                       "\n"
                       "  --journal FILE  append the journal to FILE instead of the day files\n") +
           words.journal +
           "  --no-journal    write no journal; RAVELIN_JOURNAL=off does the same\n"
           "  --echo          the line returns what is sent (an RS-485 adapter without\n"
           "                  echo suppression); RAVELIN_ECHO=1 does the same\n"
           "  --rs485[=MODE]  switch the RS-485 direction by RTS: rts-on-send (on while\n"
           "                  sending, the default) or rts-after-send (off while sending),\n"
           "                  by the driver's RS-485 mode, else around each send;\n"
           "                  RAVELIN_RS485=MODE does the same\n"
           "  --profile NAME  open with the port, line settings and station of the saved\n"
           "                  setup NAME (and its echo, rs485 and wait) filled in, from\n" +
           words.profiles +
           "  --wait MS       wait MS milliseconds (1..60000, default 2000) after each\n"
           "                  request before its reply is read, for a device that answers\n"
           "                  sooner or later than that\n"
           "  -h, --help      show this help and end\n"
           "      --version   show the version and end\n"
           "\n" +
           words.ports;
}

std::string UsageText() {
    return UsageText(platform::ThisSystem());
}
