#include "app/GameApp.h"

#include "app/InputSetup.h"

#include <cstdio>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "game/GameComponents.h"

namespace rl {

int RunGame(const GameOptions& options) {
    LogLevel level = LogLevel::Info;
    Log::ParseLevel(options.logLevel, level);
    Log::SetLevel(level);
    if (options.seed >= 0) Random::Seed(uint64_t(options.seed));

    RegisterEngineComponents();
    Pelotan::RegisterGameComponents();

    World world;
    Input& input = AddInput(world, options);
    const double frame = 1.0 / 60.0;
    int64_t frames = options.frames >= 0 ? options.frames : (options.seconds >= 0 ? -1 : 600);
    for (int64_t i = 0; frames < 0 || i < frames; ++i) {
        if (options.seconds >= 0 && world.time.gameTime >= options.seconds) break;
        input.BeginFrame(float(frame));
        world.Frame(frame);
    }
    Log::Info(Str("Ran ", world.time.frameCount, " frames, ", world.time.gameTime, " s of game time"));
    return 0;
}

}  // namespace rl
