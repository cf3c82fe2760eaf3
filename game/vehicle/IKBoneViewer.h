#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Pelotan {

// An editing aid: the bones of a rig to draw, and their colour. No behaviour in the game.
class IKBoneViewer : public rl::Component {
    RL_COMPONENT(IKBoneViewer)
public:
    rl::Ref<rl::SceneObject> rootNode;
    rl::Color gizmoColor{1, 0, 0, 1};
    std::vector<rl::Ref<rl::SceneObject>> childBones;

    static void Describe(rl::FieldTable<IKBoneViewer>& f);
};

}  // namespace Pelotan
