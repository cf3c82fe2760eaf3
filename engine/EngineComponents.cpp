#include "engine/EngineComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace rl {

// The one list of engine component types known to scene and template files.
void RegisterEngineComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
    r.Add<Camera>("Camera");
    r.Add<Light>("Light");
    r.Add<MeshRenderer>("MeshRenderer");
    r.Add<ParticleSystem>("ParticleSystem");
    r.Add<TextMesh>("TextMesh");
}

}  // namespace rl
