// A register map served by the simulated device (--map FILE): only the map's points exist,
// each starting with its value column (else 0); a request that reaches an address no point
// covers, reads a write-only point or writes a read-only one gets exception 02.
#pragma once

#include "values/register_map.h"

#include <array>
#include <cstdint>
#include <modbus.h>
#include <span>
#include <string>
#include <vector>

namespace plcsim {

// The map in FILE, or why not ("FILE: line 3, column 4 (type): ...").
bool LoadMapFile(const std::string& path, values::RegisterMap& map, std::string& error);

class MapTables {
public:
    explicit MapTables(const values::RegisterMap& map);

    // Every table zeroed, then each point's value written in.
    void Fill(modbus_mapping_t& tables) const;
    // Exception 02 for a request the map does not serve, else 0. The device's own parameter
    // registers are always served; a quantity out of range is left to exception 03.
    int Refusal(std::span<const std::uint8_t> request) const;

private:
    enum Flag : std::uint8_t { kReadable = 1, kWritable = 2 };
    std::array<std::vector<std::uint8_t>, 4> flags_; // per table, per address
    const values::RegisterMap& map_;
};

} // namespace plcsim
