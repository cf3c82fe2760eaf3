/*
 * On its first frame it loads the two lamp pictures and puts both lights out; after that each
 * update does two independent jobs. It colours the lamp material by the engine speed of the
 * player's hub, and it flips Number between 1 and 2 to choose which light is lit.
 */
#include "game/setpieces/environment/LedDanger.h"

#include "engine/render/RenderAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace Pelotan {

namespace {
// An empty path gives null silently; a file that can't be found or loaded gives null with a
// warning. OnUpdate then changes the colour and leaves the texture alone.
std::shared_ptr<rl::Texture> LoadLamp(const rl::AssetPath& path) {
    if (path.path.empty()) return nullptr;
    auto file = rl::Resources::ResolveAsset(path.path);
    auto tex = file ? rl::Texture::Load(file->string()) : nullptr;
    if (!tex) rl::Log::Warning("LedDanger: no lamp image \"" + path.path + "\"; the lamp shows its colour only");
    return tex;
}
}  // namespace

void LedDanger::Describe(rl::FieldTable<LedDanger>& f) {
    f.Add("ledred1", &LedDanger::ledred1)
        .Add("ledoff", &LedDanger::ledoff)
        .Add("ledon", &LedDanger::ledon)
        .Add("RedLight", &LedDanger::RedLight)
        .Add("BlueLight", &LedDanger::BlueLight)
        .Add("Number", &LedDanger::Number);
}

void LedDanger::OnFirstFrame() {
    offTex_ = LoadLamp(ledoff);
    onTex_ = LoadLamp(ledon);
    if (ledred1) ledred1->SetColor(rl::Color::White());
    Number = 1;
    if (rl::Light* l = RedLight.Get()) l->intensity = 0;
    if (rl::Light* l = BlueLight.Get()) l->intensity = 0;
    phaseStart_ = GetTime().Now();
}

void LedDanger::OnUpdate() {
    rl::SceneObject* player = player_.Get(GetWorld());
    controlHub* hub = player ? player->GetComponent<controlHub>() : nullptr;
    // With no player or no hub the lamp keeps its last look, while the lights below go on
    // flashing.
    if (ledred1 && hub) {
        const bool warn = hub->EngineRPM > kWarningRpm;
        ledred1->SetColor(warn ? rl::Color::Red() : rl::Color::White());
        const auto& tex = warn ? onTex_ : offTex_;
        if (tex) ledred1->SetTexture("_MainTex", tex);
    }
    // Each phase lasts 0.2 s from its own start, however long the frames are (a frame time summed
    // from decimals may fall a hair short of it).
    const double now = GetTime().Now();
    // The microsecond of slack lets a sum such as 0.1999999 s count as 0.2 s instead of waiting
    // one more frame.
    if (now - phaseStart_ >= rl::Time::Seconds(kPhaseSeconds) - 1e-6) {
        Number = Number == 1 ? 2 : 1;
        // Counting from now, not from the old start plus 0.2 s, makes a 0.5 s frame cause one flip
        // and no catching up.
        phaseStart_ = now;
    }
    rl::Light* red = RedLight.Get();
    rl::Light* blue = BlueLight.Get();
    if (red) red->intensity = Number == 1 ? kFlashIntensity : 0;
    if (blue) blue->intensity = Number == 2 ? kFlashIntensity : 0;
}

}  // namespace Pelotan
