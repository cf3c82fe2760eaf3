/*
 * Registers the rig root, drawing colour and bone list under their field names.
 */
#include "game/vehicle/IKBoneViewer.h"

namespace Pelotan {

void IKBoneViewer::Describe(rl::FieldTable<IKBoneViewer>& f) {
    f.Add("rootNode", &IKBoneViewer::rootNode).Add("gizmoColor", &IKBoneViewer::gizmoColor).Add("childBones", &IKBoneViewer::childBones);
}

}  // namespace Pelotan
