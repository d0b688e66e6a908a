// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), for the runs that report memory.
#pragma once

namespace ravelin_test {

// -1 where the field is not there.
long ProcStatusKiB(const char* field);

} // namespace ravelin_test
