#include "cli/arguments.h"

#include "cli/messages.h"
#include "cli/stations.h"
#include "profiles/profile_file.h"

#include <cctype>
#include <functional>

namespace cli {

namespace {

// One option as the parser, WantsJson and the messages see it. `argument` decides how words are
// consumed and is also the text shown when a value is missing, so changing it changes the parsing.
struct OptionRow {
    char shortName; // 0: long only
    const char* longName;
    const char* argument; // nullptr: a flag; "[=...]": a value only after "=", else none
    // Applies the option; a non-empty return is the usage message.
    std::string (*set)(Invocation& inv, const std::string& value);
};

// A device path is short; a longer name is a mistake, not a port.
constexpr std::size_t kLongestPortName = 255;
// "921600,N,8,1" and the like; longer text is no line settings, and is not repeated whole.
constexpr std::size_t kLongestSettings = 32;

// Builds the refusal for a bad value: "--wait" with "0" reads --wait: "0" is not a wait in
// milliseconds (1..60000).
std::string Bad(const char* option, const std::string& value, const char* what) {
    return std::string(option) + ": \"" + Echo(value) + "\" is not " + what;
}

const OptionRow kOptions[] = {
    {'p', "port", "NAME",
     [](Invocation& inv, const std::string& v) {
         inv.port = v;
         return v.empty() || v.size() > kLongestPortName || HasControlCharacter(v)
                    ? Bad("--port", v, "a port name (COMn or a device path, at most 255 bytes)")
                    : "";
     }},
    {'s', "settings", "TEXT",
     [](Invocation& inv, const std::string& v) {
         inv.settings = v;
         inv.settingsGiven = true;
         return v.size() > kLongestSettings || HasControlCharacter(v)
                    ? Bad("--settings", v, "line settings (baud,parity,data bits,stop bits)")
                    : "";
     }},
    {'a', "slave", "N|LIST",
     [](Invocation& inv, const std::string& v) {
         const auto stations = ParseStations(v);
         // The first station also becomes the single slave address: "1,3" sets slave to 1 and
         // stations to 1 and 3. front() relies on a successful parse giving at least one station.
         inv.slave = stations ? stations->front() : inv.slave;
         inv.line.stations = stations.value_or(std::vector<int>{});
         return stations ? ""
                         : Bad("--slave", v,
                               "a station address (decimal 0..247) or a list of them (1,3,5:9)");
     }},
    {'w', "wait", "MS",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 1, 60000);
         // A refused value leaves the earlier wait in place; the optional fields further down are
         // cleared instead.
         inv.waitMs = n ? int(*n) : inv.waitMs;
         return n ? "" : Bad("--wait", v, "a wait in milliseconds (1..60000)");
     }},
    {0, "gap", "MS",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 0, 60000);
         inv.gapMs = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--gap", v, "a silence in milliseconds (0..60000)");
     }},
    {0, "turnaround", "MS",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 0, 60000);
         inv.turnaroundMs = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--turnaround", v, "a turnaround in milliseconds (0..60000)");
     }},
    {0, "type", "TYPE",
     [](Invocation& inv, const std::string& v) {
         inv.line.type = values::ParseType(v);
         return inv.line.type ? ""
                              : Bad("--type", v, ("a type (" + values::TypeNames() + ")").c_str());
     }},
    {0, "order", "ORDER",
     [](Invocation& inv, const std::string& v) {
         inv.line.order = values::ParseOrder(v);
         return inv.line.order ? ""
                               : Bad("--order", v,
                                     "a byte order (AB, BA; ABCD, CDAB, BADC, DCBA; ABCDEFGH, "
                                     "GHEFCDAB, BADCFEHG, HGFEDCBA)");
     }},
    {0, "find", "VALUE",
     [](Invocation& inv, const std::string& v) {
         inv.line.find = v;
         return v.empty() || HasControlCharacter(v)
                    ? Bad("--find", v, "a value to find (a number or a text)")
                    : "";
     }},
    {0, "map", "FILE",
     [](Invocation& inv, const std::string& v) {
         inv.mapFile = v;
         return v.empty() || HasControlCharacter(v)
                    ? Bad("--map", v, "a file name (without control characters)")
                    : "";
     }},
    {0, "profile", "NAME",
     [](Invocation& inv, const std::string& v) {
         inv.profile = v;
         const std::string refusal = profiles::NameRefusal(v);
         return refusal.empty() ? refusal
                                : Bad("--profile", v, ("a profile name: " + refusal).c_str());
     }},
    {0, "expect", "LIMIT",
     [](Invocation& inv, const std::string& v) {
         inv.line.expects.push_back(v); // read in its type once every option is known
         return std::string();
     }},
    {0, "poll", "MS",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 1, 3600000);
         inv.line.pollMs = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--poll", v, "a poll period in milliseconds (1..3600000)");
     }},
    {0, "count", "N",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 1, 999999999);
         inv.line.count = n ? std::optional<std::int64_t>(*n) : std::nullopt;
         return n ? "" : Bad("--count", v, "a count of polls or transactions (1..999999999)");
     }},
    {0, "csv", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.line.csv = true;
         return std::string();
     }},
    {0, "sweep", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.line.sweep = true;
         return std::string();
     }},
    {0, "all", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.line.all = true;
         return std::string();
     }},
    {0, "try-wait", "MS",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 1, 60000);
         inv.line.tryWaitMs = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--try-wait", v, "a wait per try in milliseconds (1..60000)");
     }},
    {0, "station", "N",
     [](Invocation& inv, const std::string& v) {
         // Address 0 is refused here, although --slave accepts it.
         const auto n = ParseDecimal(v, 1, 247);
         inv.station = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--station", v, "a station address (decimal 1..247)");
     }},
    {0, "baud-code", "C",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 0, 1);
         inv.baudCode = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--baud-code", v, "a baud-rate code of the table (0 = 9600, 1 = 19200)");
     }},
    {0, "pcap", "FILE",
     [](Invocation& inv, const std::string& v) {
         inv.pcapFile = v;
         return v.empty() || HasControlCharacter(v)
                    ? Bad("--pcap", v, "a file name (without control characters)")
                    : "";
     }},
    {0, "raw", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.raw = true;
         return std::string();
     }},
    {0, "for", "SECONDS",
     [](Invocation& inv, const std::string& v) {
         const auto n = ParseDecimal(v, 1, 31622400);
         inv.forSeconds = n ? std::optional<int>(int(*n)) : std::nullopt;
         return n ? "" : Bad("--for", v, "a time in seconds (1..31622400)");
     }},
    {0, "level", "LEVEL",
     [](Invocation& inv, const std::string& v) {
         const std::uint8_t code = v == "basic" ? 1 : v == "regular" ? 2 : v == "extended" ? 3 : 0;
         inv.functions.level = code;
         return code != 0 ? "" : Bad("--level", v, "a level of identification (basic, regular or extended)");
     }},
    {0, "data", "HEX",
     [](Invocation& inv, const std::string& v) {
         inv.functions.data = v; // read as bytes by diagnose, which names it in its refusal
         return std::string();
     }},
    {0, "as-is", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.functions.asIs = true;
         return std::string();
     }},
    {0, "echo", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.echo = true;
         return std::string();
     }},
    {0, "rs485", "[=MODE]",
     [](Invocation& inv, const std::string& v) {
         // A bare --rs485 arrives as an empty string, the same as "--rs485=", and ParseRs485Mode
         // decides what that means. In "--rs485 x" the x stays a plain word.
         inv.rs485 = ParseRs485Mode(v);
         return inv.rs485 ? "" : Rs485Refusal("--rs485", v);
     }},
    {0, "json", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.json = true;
         return std::string();
     }},
    {'q', "quiet", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.quiet = true;
         return std::string();
     }},
    {'v', "verbose", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.verbose = true;
         return std::string();
     }},
    {0, "yes", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.yes = true;
         return std::string();
     }},
    {0, "journal", "FILE",
     [](Invocation& inv, const std::string& v) {
         inv.journalFile = v;
         return v.empty() || HasControlCharacter(v)
                    ? Bad("--journal", v, "a file name (without control characters)")
                    : "";
     }},
    {0, "no-journal", nullptr,
     [](Invocation& inv, const std::string&) {
         inv.noJournal = true;
         return std::string();
     }},
};

// An option whose value, if any, follows "=" in the same word: the next word is not its.
bool TakesNextWord(const OptionRow& row) {
    return row.argument != nullptr && row.argument[0] != '[';
}

// Finds the row for a word, or nullptr. "--wait=50" sets inlineValue to "50"; "--wait=" sets
// hasInline with an empty value, so the setter sees the empty text and the next word is left
// alone. Without "=" inlineValue is not touched. Short options stand alone: "-pCOM1" and "-qv"
// match no row.
const OptionRow* FindOption(const std::string& word, std::string& inlineValue, bool& hasInline) {
    hasInline = false;
    for (const OptionRow& row : kOptions) {
        const std::string longForm = std::string("--") + row.longName;
        if (word == longForm)
            return &row;
        // A flag takes no "=", so "--json=1" is an unknown option.
        if (row.argument != nullptr && word.rfind(longForm + "=", 0) == 0) {
            inlineValue = word.substr(longForm.size() + 1);
            hasInline = true;
            return &row;
        }
        if (row.shortName != 0 && word == std::string("-") + row.shortName)
            return &row;
    }
    return nullptr;
}

// Whether the words ask for --json, read as the parser reads them (an option's value is not
// an option), so that a refusal can answer in kind.
bool WantsJson(const std::vector<std::string>& args) {
    // Must skip words just as ParseArguments does. In "--port --json" the second word is the
    // port's name, so the answer is false, and after "--" nothing is an option. Unknown words are
    // stepped over, since this runs on lines that were already refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            return false;
        std::string value;
        bool hasInline = false;
        const OptionRow* row = FindOption(args[i], value, hasInline);
        if (row != nullptr && row->argument == nullptr && std::string(row->longName) == "json")
            return true;
        if (row != nullptr && TakesNextWord(*row) && !hasInline)
            ++i;
    }
    return false;
}

UsageError Refusal(const std::vector<std::string>& args, std::string message) {
    return UsageError{std::move(message), WantsJson(args)};
}

// "--rs485=" names no mode: the bare option takes the default, an empty value is no choice.
std::string EmptyAfterEquals(const OptionRow& row) {
    const std::string name = std::string("--") + row.longName;
    const std::string argument = row.argument; // "[=MODE]"
    return name + "= with nothing after \"=\": give " + name + " alone or " + name +
           argument.substr(1, argument.size() - 2);
}

// "-1", "-1.5,2", "-.5", "-inf": a typed value, not an option (none starts so).
bool IsNegativeValue(const std::string& word) {
    // The caller has already found a leading "-"; it is not tested here, and "12" would pass. Only
    // the start is looked at, so "-1abc" counts as a value too, and no option may begin with a
    // digit or a dot after its dash.
    return word.size() > 1 && (std::isdigit(static_cast<unsigned char>(word[1])) ||
                               word[1] == '.' || word.rfind("-inf", 0) == 0 ||
                               word.rfind("-nan", 0) == 0);
}

} // namespace

// Reads plain digits within lo..hi, both included; signs, spaces and empty text are refused.
// Leading zeros are allowed and count towards the length, so "007" is 7.
std::optional<long> ParseDecimal(const std::string& text, long lo, long hi) {
    // Nine digits give at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

// The prefix is optional and the digits are hexadecimal either way: "0x1F" and "1f" both give 1 *
// 16 + 15 = 31, and "10" gives 16.
std::optional<long> ParseHexWord(const std::string& text, long hi) {
    std::string digits = text;
    // "0x" with nothing after it is too short to lose its prefix, and the "x" is then refused as a
    // digit.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    long value = 0;
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    if (value > hi)
        return std::nullopt;
    return value;
}

std::string ApplyOption(Invocation& inv, const std::string& longName, const std::string& value) {
    for (const OptionRow& row : kOptions)
        if (longName == row.longName)
            return row.set(inv, value);
    return "unknown option \"--" + Echo(longName) + "\"";
}

ParseResult ParseArguments(const std::vector<std::string>& args) {
    return ParseArguments(args, Invocation{});
}

ParseResult ParseArguments(const std::vector<std::string>& args, Invocation inv) {
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnd || word.empty() || word[0] != '-' || word == "-" || IsNegativeValue(word)) {
            if (inv.command.empty())
                inv.command = word;
            else
                inv.arguments.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        if (word == "-h" || word == "--help")
            return Info::Help;
        if (word == "--version")
            return Info::Version;
        std::string value;
        bool hasInline = false;
        const OptionRow* row = FindOption(word, value, hasInline);
        if (row == nullptr)
            return Refusal(args, "unknown option \"" + Echo(word) + "\" (see --help)");
        if (!TakesNextWord(*row) && row->argument != nullptr && hasInline && value.empty())
            return Refusal(args, EmptyAfterEquals(*row));
        if (TakesNextWord(*row) && !hasInline) {
            if (i + 1 >= args.size())
                return Refusal(args, std::string("--") + row->longName + " needs " + row->argument);
            value = args[++i];
        }
        if (const std::string error = row->set(inv, value); !error.empty())
            return Refusal(args, error);
        inv.given.emplace_back(row->longName, value);
    }
    if (inv.command.empty())
        return Refusal(args, "no command given (see --help)");
    return inv;
}

} // namespace cli
