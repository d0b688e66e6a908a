// Rows of case tables in test names and failure messages: by their name, never their bytes.
#pragma once

#include <ostream>
#include <string>

namespace ravelin_test {

// For any row with a `name`; `using ravelin_test::PrintTo;` in the namespace of the rows
// lets GoogleTest find it.
template <typename Row>
    requires requires(const Row& row) { *static_cast<std::ostream*>(nullptr) << row.name; }
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name`.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

} // namespace ravelin_test
