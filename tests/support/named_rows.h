// Rows of case tables in test names and failure messages: by their name, never their bytes.
#pragma once

#include <cctype>
#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ravelin_test {

// For any row with a `name`; `using ravelin_test::PrintTo;` in the namespace of the rows
// lets GoogleTest find it. A tuple of such rows prints as "(first, second)".
template <typename Row>
requires requires(const Row& row) {
    *static_cast<std::ostream*>(nullptr) << row.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// A row's name; a row given by its address (a table of the program's own) too, and a tuple
// of rows (a Combine of tables) as their names joined by '_'.
template <typename Row>
std::string NameOf(const Row& row) {
    if constexpr (std::is_pointer_v<Row>)
        return std::string(row->name);
    else
        return std::string(row.name);
}
template <typename... Rows>
std::string NameOf(const std::tuple<Rows...>& rows) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::string name;
        ((name += (I == 0 ? "" : "_") + NameOf(std::get<I>(rows))), ...);
        return name;
    }
    (std::index_sequence_for<Rows...>{});
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name`: the name, with
// each character GoogleTest does not take in a test name (a space, a dash) as '_'.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = NameOf(info.param);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

} // namespace ravelin_test
