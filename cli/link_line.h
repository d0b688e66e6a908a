// ravelin-cli's line as the transaction engine drives it: a Link, written within the time its
// bytes take at the line's baud, pulled as the Link's takes allow.
#pragma once

#include "exchange/transaction.h"
#include "link/link.h"

#include <string>

namespace cli {

class LinkLine : public exchange::Line {
public:
    LinkLine(Link& link, int baud) : link_(link), baud_(baud) {}

    // Stale bytes are no part of this reply; a loss before the request is out throws.
    void send(std::span<const std::uint8_t> frame) override;
    bool pull(std::vector<std::uint8_t>& into, Clock::time_point until) override;
    std::string lost() const override { return lost_; }
    bool framesReplies() const override { return link_.framesReplies(); }

private:
    Link& link_;
    int baud_;
    std::string lost_;
};

} // namespace cli
