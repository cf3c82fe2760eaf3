/*
 * Holds the program's single name-to-type table, built on first use and listed in name order.
 */
#include "engine/core/ComponentRegistry.h"

namespace rl {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry r;
    return r;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> n;
    for (auto& [k, v] : byName_) n.push_back(k);
    return n;
}

}  // namespace rl
