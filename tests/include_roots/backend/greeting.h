// A backend's header, included by its users as "frontend/greeting.h" (RAVELIN_HEADERS_AS);
// its own include of a sibling keeps the backend's path.
#pragma once

#include "tests/include_roots/backend/words.h"

#include <string>

inline std::string Greeting() {
    return std::string(kHello) + ", " + kWorld;
}
