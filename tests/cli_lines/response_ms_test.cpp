// The response time as the JSON and the journal carry it: milliseconds with three decimals,
// as printf's "%lld.%03lld" writes them, for every value a transaction can take.
#include "cli/report.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(ResponseMs, AsPrintfWritesThem) {
    const long long values[] = {0,      1,       9,       10,      99,
                                100,    999,     1000,    1001,    4209,
                                20000,  999999,  1000000, 2000999, 123456789,
                                -1,     -1500,   std::numeric_limits<long long>::max(),
                                std::numeric_limits<long long>::min()};
    for (const long long us : values) {
        SCOPED_TRACE(us);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%lld.%03lld", us / 1000, us % 1000);
        EXPECT_EQ(cli::ResponseMsJson(std::chrono::microseconds(us)), expected);
    }
    EXPECT_EQ(cli::ResponseMsJson(std::nullopt), "null") << "no response: no time";
}

} // namespace
