// Points joined into the fewest reads the limits allow: neighbours share a read up to 125
// registers or 2000 bits, points apart or of another table never do.
#include "tests/support/named_rows.h"
#include "values/read_plan.h"

#include <gtest/gtest.h>

namespace values {
namespace {

using ravelin_test::PrintTo;

struct PlanCase {
    const char* name;
    std::vector<Span> spans;
    // In the order PlanReads returns them, since the test compares the lists as they stand.
    std::vector<std::pair<std::uint16_t, unsigned>> reads; // address, count
};

// Each span starts where the one before ends: with from = 0x100 and width = 4 they start at 0x100,
// 0x104, 0x108. The cast would wrap past 0xFFFF, so from + n * width must not exceed 0x10000.
std::vector<Span> Neighbours(Table table, std::uint16_t from, unsigned n, unsigned width) {
    std::vector<Span> spans;
    for (unsigned i = 0; i < n; ++i)
        spans.push_back({table, static_cast<std::uint16_t>(from + i * width), width});
    return spans;
}

const Table H = Table::HoldingRegisters;

// A point is not split between reads. Of the u64 points, 31 fill 124 registers and another would
// make 128, so the first read stops at 124, one short of the limit. The other 19 take 76 registers
// from 0x100 + 124 = 0x17C.
const PlanCase kPlans[] = {
    {"50 neighbouring u16 points: one read", Neighbours(H, 0, 50, 1), {{0, 50}}},
    {"50 neighbouring u64 points: 200 registers in two reads (124 and 76)",
     Neighbours(H, 0x100, 50, 4),
     {{0x100, 124}, {0x17C, 76}}},
    {"125 registers exactly: one read", Neighbours(H, 0, 125, 1), {{0, 125}}},
    {"126 registers: two", Neighbours(H, 0, 126, 1), {{0, 125}, {125, 1}}},
    {"2000 neighbouring coils: one read", Neighbours(Table::Coils, 0, 2000, 1), {{0, 2000}}},
    {"2001 coils: two", Neighbours(Table::Coils, 0, 2001, 1), {{0, 2000}, {2000, 1}}},
    {"a gap keeps reads apart", {{H, 0, 1}, {H, 2, 1}}, {{0, 1}, {2, 1}}},
    {"given out of order, read by address", {{H, 3, 1}, {H, 1, 2}, {H, 0, 1}}, {{0, 4}}},
    {"an overlap shares the read", {{H, 0, 4}, {H, 2, 1}, {H, 3, 2}}, {{0, 5}}},
    {"one point read twice is read once", {{H, 7, 2}, {H, 7, 2}}, {{7, 2}}},
    {"the last register", {{H, 0xFFFC, 4}}, {{0xFFFC, 4}}},
};

TEST(ReadPlan, TheFewestReadsTheLimitsAllow) {
    for (const PlanCase& c : kPlans) {
        SCOPED_TRACE(c.name);
        const auto reads = PlanReads(c.spans);
        std::vector<std::pair<std::uint16_t, unsigned>> got;
        // One counter for each span given, so that a point left out (0) or read twice (2) both
        // show up below.
        std::vector<int> covered(c.spans.size());
        for (const PlannedRead& r : reads) {
            got.emplace_back(r.address, r.count);
            EXPECT_LE(r.count, ReadLimit(r.table));
            // r.spans holds indexes into the list as it was given, not as sorted by address; a
            // caller finds its own points again through them.
            for (const std::size_t i : r.spans) {
                ++covered[i];
                EXPECT_EQ(c.spans[i].table, r.table);
                EXPECT_GE(c.spans[i].address, r.address);
                // The sums are wider than 16 bits, so the last register works: 0xFFFC + 4 is
                // 0x10000 and does not wrap to 0.
                EXPECT_LE(c.spans[i].address + c.spans[i].count, r.address + r.count);
            }
        }
        EXPECT_EQ(got, c.reads);
        EXPECT_EQ(covered, std::vector<int>(c.spans.size(), 1)) << "each point in one read";
    }
}

TEST(ReadPlan, TablesAreNeverJoined) {
    // The addresses would join if the table were ignored: 0 and 1 are neighbours or equal in every
    // pairing. The holding span is given first but read last, so the reads come out in table
    // order, not in the order given.
    const Span spans[] = {{H, 0, 1},
                          {Table::InputRegisters, 1, 1},
                          {Table::Coils, 0, 1},
                          {Table::DiscreteInputs, 1, 1}};
    const auto reads = PlanReads(spans);
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0].table, Table::Coils);
    EXPECT_EQ(reads[1].table, Table::DiscreteInputs);
    EXPECT_EQ(reads[2].table, Table::InputRegisters);
    EXPECT_EQ(reads[3].table, H);
}

} // namespace
} // namespace values
