#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace rl {

// Layer names of the project (assets/ProjectSettings/Layers.json) as masks for queries.
struct LayerMask {
    static int NameToLayer(const std::string& name);       // -1 for an unknown name
    static std::string LayerToName(int layer);             // "" for an unnamed layer
    static uint32_t GetMask(std::initializer_list<std::string> names);  // unknown names add nothing
};

}  // namespace rl
