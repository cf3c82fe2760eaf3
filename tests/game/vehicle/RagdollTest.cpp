#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/vehicle/Ragdoll.h"

namespace {

// The mover over one second at several frame rates: tipped past 15 degrees of pitch it rises
// along its own up at 5 units a second, otherwise it drives along its own forward at 10.
TEST(Ragdoll, MovesAlongItsUpOrForwardAtItsSpeedWhateverTheFrameRate) {
    struct Case {
        float pitch;
        bool rises;
    };
    const Case cases[] = {{0, false}, {15, false}, {20, true}, {60, true}};
    for (const Case& c : cases)
        for (int fps : {30, 60, 144}) {
            rl::World world;
            rl::SceneObject* o = world.CreateObject("Mover");
            const rl::Quaternion r = rl::Quaternion::Euler(c.pitch, 30, 0);
            o->transform.SetRotation(r);
            o->AddComponent<Pelotan::Ragdoll>();
            world.Frame(0);
            for (int i = 0; i < fps; ++i) world.Frame(1.0 / fps);
            const rl::Vector3 expected = c.rises ? r * rl::Vector3::Up() * 5.0f : r * rl::Vector3::Forward() * 10.0f;
            EXPECT_LT(rl::Vector3::Distance(o->transform.Position(), expected), 1e-3f) << "pitch " << c.pitch << " at " << fps << " fps";
        }
}

}  // namespace
