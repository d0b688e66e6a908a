/*
 * Turns a parsed command line into a LinePlan, or into the refusal to show the user. PlanLine
 * first checks the options against each other, then copies the invocation and rewrites the copy's
 * arguments from typed values to registers. Limits come last: they are parsed in the plan's type
 * but counted against the arguments as given. The checking steps return nothing when satisfied and
 * a UsageError otherwise, and the first error ends the planning.
 */
#include "cli/line_plan.h"

#include "cli/find_report.h"
#include "cli/messages.h"
#include "protocol/modbus_rtu.h"
#include "values/text_registers.h"

#include <cstdio>
#include <sstream>

namespace cli {

namespace {

// These bound registers, not values, so the typed maximum is this divided by the value's width:
// for two-register values, 62 in a read and 61 in a write.
constexpr long kMaxReadRegisters = 125;
constexpr long kMaxWriteRegisterCount = 123;

bool IsRead(const std::string& command) {
    return command.rfind("read-", 0) == 0;
}

bool WritesRegisters(const std::string& command) {
    return command == "write-register" || command == "write-registers";
}

UsageError Bad(const Invocation& inv, const std::string& what) {
    return {inv.command + ": " + what};
}

std::string TypeWords(values::Type type) {
    return std::string(values::TypeName(type)) +
           (type == values::Type::Text ? " characters" : " values");
}

// The registers of a value of `type` for the orders it takes: text's are 16-bit words.
unsigned OrderWidth(values::Type type) {
    return type == values::Type::Text ? 1 : values::Width(type);
}

// The command's own form of its values: registers in hexadecimal, everything else decimal.
values::Type OwnType(const std::string& command) {
    return ReadsRegisters(command) ? values::Type::Hex : values::Type::U16;
}

// A typed COUNT as the registers it takes: values, or characters of text (two a register).
std::optional<UsageError> CountInRegisters(LinePlan& plan) {
    Invocation& inv = plan.inv;
    const bool text = plan.type == values::Type::Text;
    const unsigned width = values::Width(plan.type);
    // Only the address was given, so one value is read: the width in registers becomes the COUNT.
    // The caller has made sure the address is there, or the width would land in its place.
    if (inv.arguments.size() < 2) {
        inv.arguments.push_back(std::to_string(width));
        return std::nullopt;
    }
    // Integer division drops a value that would not fit whole: four-register values allow 31,
    // which take 124 registers. Text allows 250 characters.
    const long most = text ? 2 * kMaxReadRegisters : kMaxReadRegisters / width;
    const auto count = ParseDecimal(inv.arguments[1], 1, most);
    if (!count)
        return Bad(inv, "COUNT \"" + Echo(inv.arguments[1]) + "\" is not a count (decimal 1.." +
                            std::to_string(most) + " " + TypeWords(plan.type) + ")");
    const long registers =
        text ? values::TextRegisters(static_cast<unsigned>(*count)) : *count * width;
    // From here on COUNT means registers: 3 values of two registers each become "6".
    inv.arguments[1] = std::to_string(registers);
    return std::nullopt;
}

// A text written whole, two characters a register, padded with a NUL.
std::optional<std::vector<std::uint16_t>> TextWords(const LinePlan& plan) {
    const std::string& text = plan.inv.arguments[1];
    // Two characters fill a register, so 246 is the longest text a write can carry.
    if (text.size() > 2 * kMaxWriteRegisterCount)
        return std::nullopt;
    return values::TextToRegisters(text, 0, plan.order);
}

// The register words of the typed values of V1,V2,..., or the refusal.
std::variant<std::vector<std::uint16_t>, UsageError> TypedWords(const LinePlan& plan) {
    const Invocation& inv = plan.inv;
    const unsigned width = values::Width(plan.type);
    std::vector<std::uint64_t> bits;
    std::stringstream list(inv.arguments[1]);
    std::string item;
    // getline gives no item for what follows a final comma: "1,2," yields just 1 and 2. The check
    // on the last character further down catches that case. An empty item between two commas does
    // reach ParseBits.
    while (std::getline(list, item, ',')) {
        const auto parsed = values::ParseBits(item, plan.type);
        if (!parsed)
            return Bad(inv, "value \"" + Echo(item) + "\" is not one of the " + TypeWords(plan.type));
        bits.push_back(*parsed);
    }
    if (inv.command == "write-register" && bits.size() != 1)
        return Bad(inv, "VALUE \"" + Echo(inv.arguments[1]) + "\" is not one of the " +
                            TypeWords(plan.type));
    const long most = kMaxWriteRegisterCount / width;
    // The order matters: an empty argument yields no items, so bits.empty() ends the test before
    // back() is called on an empty string.
    if (bits.empty() || inv.arguments[1].back() == ',' || static_cast<long>(bits.size()) > most)
        return Bad(inv, "V1,V2,... \"" + Echo(inv.arguments[1]) + "\" is not a list of 1.." +
                            std::to_string(most) + " " + TypeWords(plan.type));
    return values::ToRegisters(bits, plan.type, plan.order);
}

// Typed values as the register words write-register and write-registers take.
std::optional<UsageError> ValuesInRegisters(LinePlan& plan) {
    Invocation& inv = plan.inv;
    if (inv.arguments.size() < 2)
        return std::nullopt; // BuildRequest says what is missing
    std::vector<std::uint16_t> registers;
    if (plan.type == values::Type::Text) {
        const auto words = TextWords(plan);
        if (!words)
            return Bad(inv, "text \"" + Echo(inv.arguments[1]) + "\" is not 1.." +
                                std::to_string(2 * kMaxWriteRegisterCount) +
                                " printable ASCII characters");
        registers = *words;
    } else {
        auto words = TypedWords(plan);
        if (auto* error = std::get_if<UsageError>(&words))
            return *error;
        registers = std::get<std::vector<std::uint16_t>>(words);
    }
    // One value can still be too wide for write-register: a two-register type gives two words here
    // and is refused, although TypedWords accepted the single value.
    if (inv.command == "write-register" && registers.size() != 1)
        return Bad(inv, std::string("--type ") + values::TypeName(plan.type) + " takes " +
                            std::to_string(registers.size()) +
                            " registers here (write-registers writes them)");
    std::string words;
    for (const std::uint16_t r : registers) {
        // A 16-bit word takes at most four digits and the terminator, so it fits. The words are
        // joined with commas and have no prefix: 10 and 65535 become "A,FFFF".
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", r);
        words += (words.empty() ? "" : ",") + std::string(hex);
    }
    inv.arguments[1] = words;
    return std::nullopt;
}

// How many values the read shows, as far as its COUNT says; 0 when COUNT is no count (the
// request's own check says so).
std::size_t ValuesRead(const Invocation& given) {
    if (given.command == "read-plc-address" || given.command == "read-baud")
        return 1;
    if (given.arguments.size() < 2)
        return 1;
    // The caller passes the invocation as given, so a typed COUNT of 3 is 3 values here, whatever
    // number of registers the plan now holds.
    return static_cast<std::size_t>(ParseDecimal(given.arguments[1], 1, kMaxReadBits).value_or(0));
}

std::optional<UsageError> Limits(const Invocation& given, LinePlan& plan) {
    const std::vector<std::string>& texts = given.line.expects;
    if (texts.empty())
        return std::nullopt;
    if (!IsRead(given.command))
        return UsageError{"--expect: " + given.command + " reads no values"};
    for (const std::string& text : texts) {
        // The plan's type must be settled first, since the same text can be a good bound in one
        // type and none in another.
        const auto limit = ParseLimit(text, plan.type);
        if (!limit)
            return UsageError{"--expect: \"" + Echo(text) + "\" is not a " +
                              values::TypeName(plan.type) +
                              " value or MIN..MAX (MIN not above MAX)"};
        plan.limits.push_back(*limit);
    }
    const std::size_t values = ValuesRead(given);
    // Zero means COUNT could not be read, and a complaint about the number of limits would hide
    // the real mistake.
    if (values != 0 && !LimitsFit(plan.limits, values))
        return UsageError{"--expect: " + std::to_string(texts.size()) + " limits for " +
                          std::to_string(values) + (values == 1 ? " value" : " values") +
                          " (give one for all or one per value)"};
    return std::nullopt;
}

std::optional<UsageError> CheckTogether(const Invocation& inv) {
    const LineOptions& o = inv.line;
    if (const auto error = CheckScanOptions(inv))
        return error;
    // A list with one station passes; only several are refused.
    if (inv.command == "write-plc-address" && o.stations.size() > 1)
        return UsageError{"write-plc-address: a broadcast reaches every device at once and "
                          "takes no list of stations (-a)"};
    if (o.count && !o.pollMs)
        return UsageError{"--count: counts polls, and needs --poll MS"};
    if (o.csv && inv.json)
        return UsageError{"--csv and --json: give one of them"};
    if (o.type && !ReadsRegisters(inv.command) && !WritesRegisters(inv.command))
        return UsageError{"--type: " + inv.command + " has no register values to type"};
    if (o.find && !ReadsRegisters(inv.command))
        return UsageError{"--find: for read-registers and read-input-registers"};
    // --count needs no mention here: without --poll it was refused above, and with --poll it is
    // refused by this test.
    if (o.find && (o.type || o.order || !o.expects.empty() || o.pollMs || o.csv))
        return UsageError{"--find: tries every type and order itself, and takes none of "
                          "--type, --order, --expect, --poll or --csv"};
    if (o.find && inv.arguments.size() > 1)
        return UsageError{"--find: reads the " + std::to_string(kFindCount) +
                          " registers a 64-bit value takes from ADDR, and takes no COUNT"};
    if (o.order && !o.type)
        return UsageError{"--order: gives the byte order of a --type"};
    // An order fits only values of its own width, so one meant for two registers is refused for a
    // four-register type. Text counts as width 1.
    if (o.order && o.order->width != OrderWidth(*o.type))
        return UsageError{
            std::string("--order ") + values::OrderName(o.order->order, o.order->width) + ": " +
            values::TypeName(*o.type) + " takes " + values::OrderNames(OrderWidth(*o.type))};
    return std::nullopt;
}

} // namespace

std::optional<UsageError> CheckScanOptions(const Invocation& inv) {
    const LineOptions& o = inv.line;
    const bool any = o.sweep || o.all || o.tryWaitMs;
    if (any && inv.command != "scan")
        return UsageError{"--sweep, --all and --try-wait: for scan alone"};
    // This is reached with either option only for scan, as the test above has refused other
    // commands.
    if ((o.all || o.tryWaitMs) && !o.sweep)
        return UsageError{"--all and --try-wait: need --sweep"};
    return std::nullopt;
}

bool UsesLineOptions(const LineOptions& o) {
    return o.stations.size() > 1 || o.type || o.order || !o.expects.empty() || o.pollMs ||
           o.count || o.csv || o.find;
}

bool ReadsRegisters(const std::string& command) {
    return command == "read-registers" || command == "read-input-registers";
}

PlanResult PlanLine(const Invocation& given) {
    if (const auto error = CheckTogether(given))
        return *error;
    LinePlan plan;
    // The copy is what gets rewritten; `given` keeps the user's own words for the limits at the
    // end.
    plan.inv = given;
    plan.typed = given.line.type.has_value();
    plan.type = given.line.type.value_or(OwnType(given.command));
    plan.order = given.line.order ? given.line.order->order : values::Order::Straight;
    // The list is never left empty, which makes front() on the next line valid.
    plan.stations = given.line.stations.empty() ? std::vector<int>{given.slave} : given.line.stations;
    plan.inv.slave = plan.stations.front();
    // The search reads a fixed number of registers from ADDR. CheckTogether has refused --type
    // with --find, so the typed conversion below does not touch this COUNT.
    if (given.line.find && !given.arguments.empty())
        plan.inv.arguments = {given.arguments[0], std::to_string(kFindCount)};
    // Without an address the arguments stay as they are, because CountInRegisters would take the
    // width it appends for a COUNT.
    if (plan.typed && ReadsRegisters(given.command) && !given.arguments.empty())
        if (const auto error = CountInRegisters(plan))
            return *error;
    if (plan.typed && WritesRegisters(given.command))
        if (const auto error = ValuesInRegisters(plan))
            return *error;
    if (const auto error = Limits(given, plan))
        return *error;
    return plan;
}

} // namespace cli
