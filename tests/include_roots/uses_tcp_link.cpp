// Includes a header of ravelin_tcp_link. It builds only where ravelin_tcp_link is linked, not
// where only another target of link/ is.
#include "link/tcp/tcp_link.h"

int main() {
    const auto endpoint = ParseEndpoint("127.0.0.1:1502");
    return endpoint && endpoint->port == "1502" ? 0 : 1;
}
