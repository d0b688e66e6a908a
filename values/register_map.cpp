/*
 * Builds a register map from CSV text and answers questions about its points. ParseMap splits the
 * text, ReadHeader finds which field holds which column, and ReadPoint fills one Point a row by
 * passing its fields to the Take functions. These run in the order of the Column enum, not of the
 * file, because later checks read what earlier ones stored in the Point. Each returns a reason on
 * failure, to which ReadPoint adds the line and column. The first error ends the parse, so a
 * returned map is complete.
 */
#include "values/register_map.h"

#include "values/csv_fields.h"
#include "values/text_registers.h"

#include <array>
#include <cctype>
#include <charconv>

namespace values {

namespace {

// The order is the order of checking: address, type and access need the table, order and scale
// need the type too, and value needs all of these. kColumns comes last because it is the count.
enum Column {
    kName,
    kTable,
    kAddress,
    kType,
    kOrder,
    kScale,
    kOffset,
    kUnit,
    kAccess,
    kDescription,
    kValue,
    kColumns
};

// Indexed by Column, so both lists must change together.
constexpr std::array<const char*, kColumns> kColumnNames = {
    "name",   "table", "address", "type",        "order", "scale",
    "offset", "unit",  "access",  "description", "value"};

constexpr const char* kColumnList =
    "name, table, address, type, order, scale, offset, unit, access, description, value";

using Columns = std::array<int, kColumns>; // the field of each column, -1 if absent

// A field as an error repeats it: a long one cut, so that one line stays one line.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    return "\"" + std::string(text.substr(0, kLongest)) + (text.size() > kLongest ? "...\"" : "\"");
}

std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Fields may come in any order and case: "Address,name,table" gives kAddress 0, kName 1, kTable 2
// and leaves the others at -1.
std::variant<Columns, MapError> ReadHeader(const CsvRow& header) {
    Columns columns;
    columns.fill(-1);
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const MapError here{header.line, static_cast<int>(i) + 1, "", ""};
        const std::string word = Lower(header.fields[i]);
        int found = -1;
        for (int c = 0; c < kColumns; ++c)
            if (word == kColumnNames[c])
                found = c;
        // A second field of the same name would silently replace the first, so it is refused like
        // an unknown one.
        if (found < 0 || columns[found] >= 0) {
            MapError e = here;
            e.what = Quoted(header.fields[i]) +
                     (found < 0 ? " is no column: expected one of "
                                : " is named twice: expected one of ") +
                     kColumnList;
            return e;
        }
        columns[found] = static_cast<int>(i);
    }
    // Column 0 in the error stands for no single field, as the fault is something absent.
    for (const int needed : {kName, kTable, kAddress})
        if (columns[needed] < 0)
            return MapError{header.line, 0, "",
                            std::string("the header has no ") + kColumnNames[needed] +
                                " column: expected " + kColumnList};
    return columns;
}

bool NameCharacter(char c) {
    // std::isalnum is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127; hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// Each field check gives why the field is wrong, or nothing.
using Why = std::optional<std::string>;

// The map holds just the rows above this one, so a duplicate is reported at its second use, naming
// the line of the first. Names compare by exact case.
Why TakeName(Point& p, const std::string& f, const RegisterMap& map) {
    bool ok = !f.empty() && f.front() != '-';
    for (const char c : f)
        ok = ok && NameCharacter(c);
    if (!ok)
        return Quoted(f) + " is no name: expected letters, digits, _ . or - (not first)";
    if (const Point* other = map.Find(f))
        return Quoted(f) + " is the name of line " + std::to_string(other->line) +
               " too: expected a name of its own";
    p.name = f;
    return std::nullopt;
}

Why TakeTable(Point& p, const std::string& f) {
    const auto table = ParseTableWord(f);
    if (!table)
        return Quoted(f) + " is no table: expected holding, input, coil or discrete";
    p.table = *table;
    // This is the default access; TakeAccess runs later and replaces it if the row gives one.
    p.access = IsWritable(*table) ? Access::ReadWrite : Access::Read;
    return std::nullopt;
}

Why TakeAddress(Point& p, const std::string& f) {
    const auto parsed = ParseAddress(f);
    if (const auto* why = std::get_if<std::string>(&parsed))
        return *why;
    const Address& a = std::get<Address>(parsed);
    // A hexadecimal address names no table and is taken in the row's own; a reference must agree
    // with it, so 30001 in a holding row is refused.
    if (a.table && *a.table != p.table)
        return Quoted(f) + " is a reference of " + TableName(*a.table) + ": expected one of " +
               TableName(p.table) + " or a hexadecimal address";
    p.address = a.wire;
    return std::nullopt;
}

// The length is what follows the colon of "text:N"; it arrives empty for "text" or "text16", and
// both end in the same message.
Why TakeText(Point& p, std::string_view length) {
    unsigned n = 0;
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), n);
    if (length.empty() || error != std::errc() || end != length.data() + length.size() || n < 1 ||
        n > 250)
        return std::string("text takes its length in characters: expected text:1..text:250");
    p.type = Type::Text;
    p.characters = n;
    return std::nullopt;
}

Why TakeType(Point& p, const std::string& f) {
    // A bit point keeps the default p.type, so code that handles points must ask for the table
    // before it uses the type.
    if (IsBitTable(p.table))
        return f.empty() || Lower(f) == "bit"
                   ? Why()
                   : Quoted(f) + std::string(" is no type of ") + TableName(p.table) +
                         ": expected bit or nothing";
    const std::string word = Lower(f);
    if (word.starts_with("text"))
        return TakeText(p, word.size() > 4 && word[4] == ':' ? std::string_view(word).substr(5)
                                                             : std::string_view());
    // An empty field means u16, which is also how a map without a type column gets its types.
    const auto type = f.empty() ? std::optional<Type>(Type::U16) : ParseType(f);
    if (!type)
        return Quoted(f) + " is no type: expected " + TypeNames() + ":N";
    p.type = *type;
    return std::nullopt;
}

Why TakeOrder(Point& p, const std::string& f) {
    if (f.empty())
        return std::nullopt;
    // Width 0 marks a bit table, where a given order is refused; an empty field has already
    // returned and keeps Order::Straight.
    const unsigned width = IsBitTable(p.table) ? 0 : Width(p.type);
    const auto order = ParseOrder(f);
    if (width == 0)
        return Quoted(f) + std::string(": ") + TableName(p.table) + " take no order";
    // A parsed order carries the number of registers it is for, so one that is valid in itself is
    // still refused if the type has another width.
    if (!order || order->width != width)
        return Quoted(f) + " is no order of " + PointTypeText(p) + ": expected " +
               OrderNames(width);
    p.order = order->order;
    return std::nullopt;
}

// Serves both columns, with `offset` choosing the target and the wording. An empty field keeps the
// default, factor 1 or offset 0.
Why TakeScale(Point& p, const std::string& f, bool offset) {
    if (f.empty())
        return std::nullopt;
    const bool scalable =
        !IsBitTable(p.table) && p.type != Type::Hex && p.type != Type::Bits && p.type != Type::Text;
    if (!scalable)
        return PointTypeText(p) + " takes no " + (offset ? "offset" : "scale");
    const auto d = ParseDecimal(f);
    // Unscale divides by the factor, so 0 is ruled out here; an offset of 0 is harmless.
    if (!d || (!offset && d->value == 0))
        return Quoted(f) + " is no " + (offset ? "offset" : "scale") +
               ": expected a decimal number" + (offset ? "" : " other than 0");
    (offset ? p.scale.offset : p.scale.factor) = *d;
    return std::nullopt;
}

Why TakeAccess(Point& p, const std::string& f) {
    const std::string word = Lower(f);
    if (word.empty())
        return std::nullopt;
    if (word != "r" && word != "w" && word != "rw")
        return Quoted(f) + " is no access: expected r, w or rw";
    // Both "w" and "rw" ask for writing, which input registers and discrete inputs do not have;
    // "r" suits any table.
    if (word != "r" && !IsWritable(p.table))
        return Quoted(f) + ": " + TableName(p.table) + " cannot be written, expected r";
    p.access = word == "r" ? Access::Read : word == "w" ? Access::Write : Access::ReadWrite;
    return std::nullopt;
}

Why TakeValue(Point& p, const std::string& f) {
    // The conversion serves only as a check and its registers are dropped: the point keeps the
    // text itself, in its unit.
    const auto words = PointWords(p, f);
    if (const auto* why = std::get_if<std::string>(&words))
        return Quoted(f) + " " + *why;
    p.value = f;
    return std::nullopt;
}

// Returns a reference, so an absent column needs an empty string that outlives the call: the
// static one.
const std::string& FieldOf(const CsvRow& row, const Columns& columns, int column) {
    static const std::string none;
    return columns[column] < 0 ? none : row.fields[columns[column]];
}

Why TakeField(Point& p, int column, const std::string& f, const RegisterMap& map) {
    switch (column) {
    case kName:
        return TakeName(p, f, map);
    case kTable:
        return TakeTable(p, f);
    case kAddress:
        return TakeAddress(p, f);
    case kType:
        return TakeType(p, f);
    case kOrder:
        return TakeOrder(p, f);
    case kScale:
        return TakeScale(p, f, false);
    case kOffset:
        return TakeScale(p, f, true);
    case kUnit:
        p.unit = f;
        return std::nullopt;
    case kAccess:
        return TakeAccess(p, f);
    case kDescription:
        p.description = f;
        return std::nullopt;
    case kValue:
        // An empty field leaves p.value unset, so a text point cannot be given an empty value this
        // way.
        return f.empty() ? Why() : TakeValue(p, f);
    default:
        return std::nullopt;
    }
}

std::variant<Point, MapError> ReadPoint(const CsvRow& row, const Columns& columns,
                                        const RegisterMap& map) {
    std::size_t named = 0;
    // ReadHeader gives each header field its own column, so this count equals the number of header
    // fields.
    for (const int c : columns)
        named += c >= 0;
    // Keeps the indexing in FieldOf within the row. The column reported is the first one missing
    // or surplus: with 5 columns named, a row of 3 fields reports 4 and a row of 7 reports 6.
    if (row.fields.size() != named)
        return MapError{row.line, static_cast<int>(std::min(row.fields.size(), named)) + 1, "",
                        std::to_string(row.fields.size()) + " fields: expected " +
                            std::to_string(named) + ", one for each column of the header"};
    Point p;
    p.line = row.line;
    for (int column = 0; column < kColumns; ++column) {
        // The type is taken even without a column, with an empty field, so that its default is set
        // in TakeType.
        if (columns[column] < 0 && column != kType)
            continue;
        // A Why that holds something is a failure, so the condition is true when the field is
        // wrong.
        if (const Why why = TakeField(p, column, FieldOf(row, columns, column), map))
            return MapError{row.line, columns[column] + 1, kColumnNames[column], *why};
    }
    // Waits until the type is known, as the width depends on it: a u16 at FFFF fits, while an f32
    // there would end at 10000 hexadecimal.
    if (p.address + PointWidth(p) - 1 > 0xFFFF)
        return MapError{row.line, columns[kAddress] + 1, "address",
                        "the point runs past address FFFF: expected it to end there at most"};
    return p;
}

} // namespace

unsigned PointWidth(const Point& p) {
    if (IsBitTable(p.table))
        return 1;
    return p.type == Type::Text ? TextRegisters(p.characters) : Width(p.type);
}

bool Readable(const Point& p) {
    return p.access != Access::Write;
}

bool Writable(const Point& p) {
    return p.access != Access::Read;
}

// The straight order goes unmentioned because it is the default; the text also serves inside error
// messages.
std::string PointTypeText(const Point& p) {
    if (IsBitTable(p.table))
        return "bit";
    if (p.type == Type::Text)
        return "text:" + std::to_string(p.characters) +
               (p.order == Order::Straight ? "" : std::string(" ") + OrderName(p.order, 1));
    const std::string order = p.order == Order::Straight ? "" : OrderName(p.order, Width(p.type));
    return std::string(TypeName(p.type)) + (order.empty() ? "" : " " + order);
}

// A linear search; the pointer refers into `points` and is invalid once that vector reallocates.
const Point* RegisterMap::Find(std::string_view name) const {
    for (const Point& p : points)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::string MapErrorText(const MapError& e) {
    std::string where = "line " + std::to_string(e.line);
    if (e.column > 0)
        where += ", column " + std::to_string(e.column);
    if (!e.columnName.empty())
        where += " (" + e.columnName + ")";
    return where + ": " + e.what;
}

std::variant<RegisterMap, MapError> ParseMap(std::string_view csv) {
    auto split = SplitCsv(csv);
    if (const auto* e = std::get_if<CsvError>(&split))
        return MapError{e->line, e->column, "", e->what};
    const auto& rows = std::get<std::vector<CsvRow>>(split);
    if (rows.empty())
        return MapError{1, 0, "", "no header: expected " + std::string(kColumnList)};
    const auto header = ReadHeader(rows.front());
    if (const auto* e = std::get_if<MapError>(&header))
        return *e;
    RegisterMap map;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Passing the map as built so far is what lets TakeName see the names already used.
        auto point = ReadPoint(rows[i], std::get<Columns>(header), map);
        if (const auto* e = std::get_if<MapError>(&point))
            return *e;
        map.points.push_back(std::move(std::get<Point>(point)));
    }
    // Points at the line after the header, where the first row was expected.
    if (map.points.empty())
        return MapError{rows.front().line + 1, 0, "", "no points: expected a row under the header"};
    return map;
}

} // namespace values
