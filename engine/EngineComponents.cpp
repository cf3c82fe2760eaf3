#include "engine/EngineComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace rl {

// The one list of engine component types known to scene and template files.
void RegisterEngineComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
    r.Add<BoxCollider>("BoxCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<MeshCollider>("MeshCollider");
    r.Add<Rigidbody>("Rigidbody");
    r.Add<SphereCollider>("SphereCollider");
    r.Add<TerrainCollider>("TerrainCollider");
    r.Add<WheelCollider>("WheelCollider");
    r.Add<Camera>("Camera");
    r.Add<Light>("Light");
    r.Add<MeshRenderer>("MeshRenderer");
    r.Add<ParticleSystem>("ParticleSystem");
    r.Add<TextMesh>("TextMesh");
}

}  // namespace rl
