// Cost of the audio system's end-of-frame pass (listener, reverb zones, every source's mix) on the
// null device, and of decoding a music clip.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioReverbZone.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace {

// Times whole world frames with a moving listener, one reverb zone and range(0) looping 3D
// sources. Everything up to the first Frame(0) happens before the timed loop, so creating the
// objects and starting the clips is not counted.
void BM_AudioFrame(benchmark::State& state) {
    rl::Log::SetLevel(rl::LogLevel::Warning);
    rl::World world;
    world.AddService(rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    auto* ears = world.CreateObject("AudioListener")->AddComponent<rl::AudioListener>();
    world.CreateObject("Tunnel")->AddComponent<rl::AudioReverbZone>();
    for (int i = 0; i < state.range(0); ++i) {
        rl::SceneObject* o = world.CreateObject("Bike");
        // Rows of ten, 3 units apart: source 23 stands at x 9, z 6.
        o->transform.SetPosition({float(i % 10) * 3, 0, float(i / 10) * 3});
        auto* s = o->AddComponent<rl::AudioSource>();
        s->clip = rl::AssetPath{i % 2 ? "Sounds/EngineIdle.wav" : "Sounds/EngineHigh.wav"};
        // Looping keeps every source playing however many iterations run.
        s->loop = true;
        s->spatialBlend = 1;
        s->Play();
    }
    world.Frame(0);
    float x = 0;
    for (auto _ : state) {
        // Moving the listener each frame changes its distance to every source, so no two frames
        // have the same input.
        ears->Object().transform.SetPosition({x += 0.1f, 1, 0});
        world.Frame(1.0 / 60);
    }
    // One item is one source in one frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(64)->Arg(256);

void BM_DecodeMusicClip(benchmark::State& state) {
    std::ifstream in(rl::Resources::AssetsRoot() / "Sounds/MusicRace2.wav", std::ios::binary);
    // The file is read once, ahead of the loop, so only decoding is timed.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        rl::AudioClip clip;
        std::string error;
        benchmark::DoNotOptimize(rl::WavFile::Decode(bytes, clip, error));
    }
    // Counts the bytes of the WAV file, not of the decoded samples.
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeMusicClip);

}  // namespace

BENCHMARK_MAIN();
