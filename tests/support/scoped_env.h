// Sets (or unsets) an environment variable for one scope and restores it after.
#pragma once

#include <optional>
#include <string>

namespace ravelin_test {

class ScopedEnv {
public:
    // value std::nullopt unsets the variable for the scope.
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace ravelin_test
