/*
 * Forwards layer name lookups to the one shared LayerNames instance, so LayerMask keeps no state
 * and needs no object of its own.
 */
#include "engine/physics/LayerMask.h"

#include "engine/scene/LayerNames.h"

namespace rl {

int LayerMask::NameToLayer(const std::string& name) { return LayerNames::Instance().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return LayerNames::Instance().LayerToName(layer); }
uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) { return LayerNames::Instance().Mask(names); }

}  // namespace rl
