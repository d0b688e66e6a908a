/*
 * Both the change and the restoring go through Assign(), where an empty optional means unset, so a
 * variable absent before is removed again.
 */
#include "tests/support/scoped_env.h"

#include <cstdlib>
#include <utility>

namespace ravelin_test {

namespace {
void Assign(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
} // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // Copied before Assign(), since setenv may invalidate the pointer getenv gave.
    if (const char* old = std::getenv(name_.c_str()))
        previous_ = old;
    Assign(name_, value);
}

ScopedEnv::~ScopedEnv() {
    Assign(name_, previous_);
}

} // namespace ravelin_test
