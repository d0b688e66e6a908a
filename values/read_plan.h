// Reads of several points joined into as few requests as a request's limits allow: points of
// one table that touch or overlap share a request while it spans at most 125 registers or
// 2000 bits. Points apart are read apart, so a request never asks for an address no point
// names. Standard library only.
#pragma once

#include "values/references.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace values {

// The most a read request of the table takes: 2000 bits, 125 registers.
unsigned ReadLimit(Table table);

// What a point needs read.
struct Span {
    Table table = Table::HoldingRegisters;
    std::uint16_t address = 0;
    unsigned count = 1; // registers or bits, 1..ReadLimit(table)
};

struct PlannedRead {
    Table table = Table::HoldingRegisters;
    std::uint16_t address = 0;
    unsigned count = 0;
    std::vector<std::size_t> spans; // indices into the spans given, by address
};

// In table order (coils, discrete inputs, input registers, holding registers), then by
// address. Each span is in exactly one read.
std::vector<PlannedRead> PlanReads(std::span<const Span> spans);

} // namespace values
