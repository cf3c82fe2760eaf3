#include "engine/audio/AudioReverbZone.h"
#include "tests/engine/audio/AudioWorld.h"

namespace rl::test {
namespace {

// A tunnel zone on the bike: the listener near the bike hears the tunnel, farther away less so.
TEST_F(AudioWorld, TheReverbFollowsTheListenersDistanceToEnabledZones) {
    AudioListener* ears = Listener("AudioListener");
    auto* tunnel = world.CreateObject("Tunnel echo")->AddComponent<AudioReverbZone>();
    tunnel->preset = ReverbPreset::StoneCorridor;
    tunnel->minDistance = 10;
    tunnel->maxDistance = 20;
    auto* cave = world.CreateObject("Cave")->AddComponent<AudioReverbZone>();
    cave->Object().transform.SetPosition({100, 0, 0});
    cave->preset = ReverbPreset::Cave;

    struct Case {
        Vector3 listenerAt;
        bool tunnelOn;
        ReverbPreset preset;
        float mix;
    };
    const Case cases[] = {
        {{5, 0, 0}, true, ReverbPreset::StoneCorridor, 1},
        {{15, 0, 0}, true, ReverbPreset::StoneCorridor, 0.5f},
        {{25, 0, 0}, true, ReverbPreset::Off, 0},
        {{5, 0, 0}, false, ReverbPreset::Off, 0},   // the tunnel script switched the zone off
        {{95, 0, 0}, false, ReverbPreset::Cave, 1},
    };
    for (const Case& c : cases) {
        ears->Object().transform.SetPosition(c.listenerAt);
        tunnel->SetEnabled(c.tunnelOn);
        Frames(1);
        EXPECT_EQ(audio->ActiveReverb(), c.preset) << c.listenerAt.x;
        EXPECT_FLOAT_EQ(audio->ReverbMix(), c.mix) << c.listenerAt.x;
    }
}

}  // namespace
}  // namespace rl::test
