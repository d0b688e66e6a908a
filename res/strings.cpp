/*
 * Maps an id to a literal, whose view stays valid throughout the run.
 */
#include "res/strings.h"

#include "res/resource.h"

namespace res {

std::string_view LoadString(int id) {
    switch (id) {
    case IDS_ABOUTBOX:
        return "关于 Ravelin(&A)...";
    default:
        return {};
    }
}

} // namespace res
