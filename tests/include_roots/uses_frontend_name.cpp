// Includes a backend's header by the name its users know (RAVELIN_HEADERS_AS), not the
// backend's own path.
#include "frontend/greeting.h"

int main() {
    return Greeting() == "hello, world" ? 0 : 1;
}
