// Transactions the journal tests write.
#pragma once

#include "journal/journal.h"
#include "protocol/modbus_rtu.h"

namespace journal_samples {

// A read that got no reply: the shortest line a transaction makes.
inline journal::Transaction Sample() {
    journal::Transaction t;
    t.command = "Read register";
    t.port = "COM1";
    t.status = protocol::Status::NoResponse;
    t.verdict = "Error! No Respond!";
    return t;
}

// A read of `registers` registers: about 60 bytes of line per register.
inline journal::Transaction ReadOf(int registers) {
    journal::Transaction t;
    t.command = "Read register";
    t.port = "COM1";
    t.status = protocol::Status::Correct;
    t.verdict = "Correct!";
    t.response.assign(5 + 2 * registers, 0x10);
    for (int k = 0; k < registers; ++k)
        t.values.push_back({"R 0000 \xEF\xBC\x9A"
                            "1010",
                            k, 0x1010});
    return t;
}

} // namespace journal_samples
