/*
 * Fills the component registry with the engine's types, each under the text name that data uses to
 * ask for it, then installs the widget locator. Scene data picks a component by that name, as the
 * scene loading benchmark does with its "type" entry, so registration has to come before any such
 * load. The benchmarks also call this at the start of their runs, so one process can go through
 * the list more than once.
 */
#include "engine/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioReverbZone.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BodyJoint.h"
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
#include "engine/render/SceneEnvironment.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/WidgetLocator.h"

namespace rl {

// The one list of engine component types known to scene and template files.
void RegisterEngineComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
    // The string, not the C++ class name, is what a file's "type" is matched against. Renaming a
    // class is harmless to saved data while its string stays; changing the string leaves files
    // that use the old one without a match.
    r.Add<Animator>("Animator");
    r.Add<AudioListener>("AudioListener");
    r.Add<AudioReverbZone>("AudioReverbZone");
    r.Add<AudioSource>("AudioSource");
    r.Add<BodyJoint>("BodyJoint");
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
    r.Add<SceneEnvironment>("SceneEnvironment");
    // UI: the event system runs before every other component so widgets see this frame's pointers.
    r.Add<Button>("Button");
    r.Add<Canvas>("Canvas");
    r.Add<CanvasScaler>("CanvasScaler");
    r.Add<Dropdown>("Dropdown");
    // The second argument is the run order, lower first. The other types here give none and keep
    // the default, so a new type that must see input before the widgets do needs its own value.
    r.Add<EventSystem>("EventSystem", -1000);
    r.Add<Image>("Image");
    r.Add<InputField>("InputField");
    r.Add<Outline>("Outline");
    r.Add<RectTransform>("RectTransform");
    r.Add<Shadow>("Shadow");
    r.Add<Slider>("Slider");
    r.Add<Text>("Text");
    r.Add<Toggle>("Toggle");
    r.Add<ToggleGroup>("ToggleGroup");
    // Not a component type, so it has no name for files to use; it is set up here so that whoever
    // registers the components gets it too.
    InstallWidgetLocator();
}

}  // namespace rl
