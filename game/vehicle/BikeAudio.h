#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include <string>
#include <vector>

#include "game/vehicle/BikeController.h"
#include "game/vehicle/SurfaceSound.h"
#include "game/vehicle/WheelSlip.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

class Wheels;

// The bike's engine and tyres as heard: a start-up sound, then a running loop cross-faded with a
// high-revving loop, both pitched by the engine speed, and a skid whenever the rear slides or the
// front brake locks. All three are 3D sources on the bike, so other racers are heard passing. The
// tyres also roll audibly, with a loop for the surface under the rear wheel, and skid as that
// surface does.
class BikeAudio : public rl::Component {
    RL_COMPONENT(BikeAudio)
public:
    rl::Ref<BikeController> linkToBike;
    int lastGear = 0;  // kept for the data layout; nothing reads it
    rl::Ref<rl::AudioSource> highRPMAudio;
    rl::Ref<rl::AudioSource> skidSound;
    rl::AssetPath engineStartSound;
    rl::AssetPath IdleRPM;
    rl::AssetPath skid;
    bool isSkidingFront = false;
    bool isSkidingRear = false;
    rl::Ref<rl::AudioSource> engineSource;
    rl::Ref<controlHub> outside;
    // The tyre sounds by surface (SurfaceSound), and the rolling loop's source (added on the first frame).
    std::vector<SurfaceSound> surfaceSounds = SurfaceSound::Defaults();
    rl::Ref<rl::AudioSource> rollingSound;

    // The start-up sound plays this long before the running loops take over.
    static constexpr float kStartSeconds = 1;
    // The rolling loop is at its full level from this speed (km/h); its pitch rises up to kRollTopSpeed.
    static constexpr float kRollFullSpeed = 100;
    static constexpr float kRollTopSpeed = 160;

    static void Describe(rl::FieldTable<BikeAudio>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    rl::Routine playEngineWorkSound();

    // Running loop and high loop settings for an engine speed ratio r = |rpm / max rpm|.
    struct Mix {
        float idlePitch, idleVolume, highPitch, highVolume;
    };
    static Mix MixFor(float r);
    // The skid states after a frame with this slip reading.
    void UpdateSkid(const WheelSlip& slip);
    // The rolling loop and the skid clip for the surface under the rear wheel ("" when unknown).
    void UpdateTyres(const std::string& surfaceName, const rl::AssetPath& sceneSkid, bool grounded, float speedKmh);

private:
    bool silent_ = false;  // the template lacks its sound parts; said so once
    rl::Ref<Wheels> rearSurface_;
};

}  // namespace Pelotan
