/*
 * Walks the status lines by their first word and returns the number after the one equal to
 * `field`, colon included.
 */
#include "tests/support/proc_status.h"

#include <fstream>
#include <string>

namespace ravelin_test {

long ProcStatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace ravelin_test
