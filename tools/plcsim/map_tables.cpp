/*
 * Loads a register map from a file and turns it into lookup tables for serving requests. The
 * constructor marks, for each address of the four Modbus tables, whether a point makes it readable
 * or writable; Refusal checks requests against those marks without searching the points. Fill
 * writes the points' starting values into libmodbus's own tables, which are separate from the
 * marks. The map is held by reference, so it must outlive the MapTables object.
 */
#include "map_tables.h"

#include "controller.h"
#include "frame.h"

#include <fstream>
#include <sstream>

namespace plcsim {

namespace {

// One entry for each 16-bit address, so an address serves directly as index.
constexpr std::size_t kTableSize = 0x10000;
constexpr std::streamsize kLargestMap = 1 << 20; // far above any device's map
constexpr int kIllegalDataAddress = 2;

using values::Table;

std::size_t TableIndex(Table table) {
    return static_cast<std::size_t>(table);
}

// The table a request's function reaches, and whether it writes.
bool TableOf(std::uint8_t function, Table& table, bool& writes) {
    writes = Writes(function);
    switch (function) {
    case 0x01:
    case 0x05:
    case 0x0F:
        table = Table::Coils;
        return true;
    case 0x02:
        table = Table::DiscreteInputs;
        return true;
    case 0x04:
        table = Table::InputRegisters;
        return true;
    case 0x03:
    case 0x06:
    case 0x10:
        table = Table::HoldingRegisters;
        return true;
    default:
        return false;
    }
}

// A quantity the function takes; any other gets exception 03 before any address is looked at.
bool QuantityServed(std::uint8_t function, std::uint32_t count) {
    const std::uint32_t most = function == 0x01 || function == 0x02   ? 2000
                               : function == 0x03 || function == 0x04 ? 125
                               : function == 0x0F                     ? 1968
                               : function == 0x10                     ? 123
                                                                      : 1;
    // Zero is refused here although TouchedRange counts it as one address, so Refusal leaves such
    // a request to exception 03.
    return count >= 1 && count <= most;
}

// Refusal lets these two holding registers through whatever the map says, so a map that leaves
// them out does not hide the device's parameters.
bool Parameter(Table table, std::uint32_t address) {
    return table == Table::HoldingRegisters &&
           (address == kAddressRegister || address == kBaudRegister);
}

} // namespace

bool LoadMapFile(const std::string& path, values::RegisterMap& map, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "--map " + path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > static_cast<std::size_t>(kLargestMap)) {
        error = "--map " + path + ": larger than 1 MiB, no register map";
        return false;
    }
    auto parsed = values::ParseMap(text.str());
    if (const auto* e = std::get_if<values::MapError>(&parsed)) {
        error = "--map " + path + ": " + values::MapErrorText(*e);
        return false;
    }
    // The caller's map is replaced only here, after reading and parsing have succeeded; on a
    // failure it keeps its content and error is set.
    map = std::move(std::get<values::RegisterMap>(parsed));
    return true;
}

MapTables::MapTables(const values::RegisterMap& map) : map_(map) {
    for (auto& table : flags_)
        table.assign(kTableSize, 0);
    for (const values::Point& p : map.points) {
        auto& table = flags_[TableIndex(p.table)];
        const std::uint8_t flags =
            (values::Readable(p) ? kReadable : 0) | (values::Writable(p) ? kWritable : 0);
        // A point wider than one address marks each address it covers, and the last must lie below
        // kTableSize. Flags are merged, so a read-only and a write-only point on the same address
        // make it both readable and writable.
        for (unsigned k = 0; k < values::PointWidth(p); ++k)
            table[p.address + k] |= flags;
    }
}

// Each of the four arrays must have kTableSize entries. Calling this again discards whatever was
// written to them since.
void MapTables::Fill(modbus_mapping_t& tables) const {
    std::fill_n(tables.tab_bits, kTableSize, 0);
    std::fill_n(tables.tab_input_bits, kTableSize, 0);
    std::fill_n(tables.tab_registers, kTableSize, 0);
    std::fill_n(tables.tab_input_registers, kTableSize, 0);
    for (const values::Point& p : map_.points) {
        // A point without a value keeps the 0 from the clearing above, yet it is still served,
        // since the marks do not depend on values.
        if (!p.value)
            continue;
        // std::get throws if PointWords returns its other alternative, so a point's value must be
        // convertible to words by the time it gets here.
        const auto words = std::get<std::vector<std::uint16_t>>(values::PointWords(p, *p.value));
        for (std::size_t k = 0; k < words.size(); ++k) {
            const std::size_t a = p.address + k;
            switch (p.table) {
            case Table::Coils:
                // libmodbus keeps one coil in each byte of tab_bits, so no bits are packed here.
                tables.tab_bits[a] = static_cast<std::uint8_t>(words[k]);
                break;
            case Table::DiscreteInputs:
                tables.tab_input_bits[a] = static_cast<std::uint8_t>(words[k]);
                break;
            case Table::InputRegisters:
                tables.tab_input_registers[a] = words[k];
                break;
            case Table::HoldingRegisters:
                tables.tab_registers[a] = words[k];
                break;
            }
        }
    }
}

int MapTables::Refusal(std::span<const std::uint8_t> request) const {
    Table table = Table::HoldingRegisters;
    bool writes = false;
    const auto range = TouchedRange(request);
    // For 0x05 and 0x06 the word at offset 4 is the value to write, not a quantity; switching a
    // coil on sends 0xFF00, which would be taken for 65280 coils.
    const bool single = request[1] == 0x05 || request[1] == 0x06;
    if (!range || !TableOf(request[1], table, writes) ||
        (!single && !QuantityServed(request[1], Word(request, 4))))
        return 0;
    const std::uint8_t needed = writes ? kWritable : kReadable;
    const auto& flags = flags_[TableIndex(table)];
    // One unserved address refuses the whole request: with a readable point on 10 and 11 alone,
    // reading three registers from 10 fails at 12. The kTableSize bound keeps the index inside the
    // marks, so a read of two from 0xFFFF checks just that one address.
    for (std::uint32_t a = range->first; a < range->first + range->count && a < kTableSize; ++a)
        if ((flags[a] & needed) == 0 && !Parameter(table, a))
            return kIllegalDataAddress;
    return 0;
}

} // namespace plcsim
