// Station lists and the worst of several exit statuses.
#include "cli/stations.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Two tables drive the tests: one pairs the text of a station list with the stations it stands
// for, the other pairs two exit statuses with the worse one. An empty optional in the first means
// the whole text is refused, even when some of its items are good, as in "1,248".
struct StationsCase {
    const char* name;
    const char* text;
    std::optional<std::vector<int>> stations;
};

const StationsCase kStations[] = {
    {"one station", "7", std::vector<int>{7}},
    {"a list and a range in order", "1,3,5:9", std::vector<int>{1, 3, 5, 6, 7, 8, 9}},
    {"the order given is kept", "9,2", std::vector<int>{9, 2}},
    {"a range of one", "4:4", std::vector<int>{4}},
    {"broadcast 0 and the highest", "0,247", std::vector<int>{0, 247}},
    {"248 is no station", "1,248", std::nullopt},
    {"a range past 247", "240:250", std::nullopt},
    {"a range backwards", "9:5", std::nullopt},
    {"an empty item", "1,,3", std::nullopt},
    {"a trailing comma", "1,", std::nullopt},
    {"a range without its end", "5:", std::nullopt},
    {"a sign", "-1", std::nullopt},
    {"hexadecimal", "0x10", std::nullopt},
    {"empty", "", std::nullopt},
};

TEST(Stations, ListsAndRangesOfDecimalStations) {
    for (const StationsCase& c : kStations) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseStations(c.text), c.stations);
    }
}

struct WorseCase {
    const char* name;
    int a;
    int b;
    int worse;
};

// The size of a status does not give its rank. From best to worst the rows set the order 0, 5, 1,
// 2, 3, 74, so 5 loses to 1 and a plain maximum would be wrong.
const WorseCase kWorse[] = {
    {"correct is best", 0, 0, 0},
    {"a value outside beats correct", 0, 5, 5},
    {"an exception beats a value outside", 5, 1, 1},
    {"a CRC error beats an exception", 1, 2, 2},
    {"no response beats a CRC error", 2, 3, 3},
    {"no response beats a value outside, either way round", 3, 5, 3},
    {"a port error beats no response", 3, 74, 74},
};

TEST(Stations, TheWorseOfTwoExitStatuses) {
    for (const WorseCase& c : kWorse) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorseExit(c.a, c.b), c.worse);
        // The swapped call shows that the order of the arguments does not matter.
        EXPECT_EQ(WorseExit(c.b, c.a), c.worse);
    }
}

} // namespace
} // namespace cli
