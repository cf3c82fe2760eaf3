#include "tests/engine/audio/AudioWorld.h"

namespace rl::test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The listener rides on a camera: where the camera goes, the ears go, and sources pan with it.
TEST_F(AudioWorld, TheListenerMovesWithItsObject) {
    SceneObject* camera = world.CreateObject("Camera");
    AudioListener* ears = Listener("AudioListener", &camera->transform);
    AudioSource* s = Source("Bike", "Sounds/EngineIdle.wav", {10, 0, 0}, true);
    s->spatialBlend = 1;
    Frames(1);
    s->Play();
    EXPECT_TRUE(ears->IsActiveListener());

    struct Step {
        Vector3 cameraAt;
        float yaw;
        Vector3 heardFrom;  // direction of the bike in the listener's frame
    };
    const Step steps[] = {
        {{0, 0, 0}, 0, {1, 0, 0}},      // bike to the right
        {{20, 0, 0}, 0, {-1, 0, 0}},    // camera drove past it: now on the left
        {{10, 0, -5}, 0, {0, 0, 1}},    // straight ahead
        {{10, 0, -5}, 180, {0, 0, -1}}, // turned round: behind
        {{0, 0, 0}, 90, {0, 0, 1}},     // facing +X: ahead again
    };
    for (const Step& st : steps) {
        camera->transform.SetPosition(st.cameraAt);
        camera->transform.SetRotation(Quaternion::Euler(0, st.yaw, 0));
        Frames(1);
        ExpectNear(audio->Listener().position, st.cameraAt);
        ExpectNear(s->Output()->direction, st.heardFrom);
    }
}

TEST_F(AudioWorld, ASecondListenerIsIgnoredWithAWarning) {
    LogCapture log;
    AudioListener* first = Listener("View Camera");
    AudioListener* second = Listener("Spare Camera");
    first->Object().transform.SetPosition({1, 2, 3});
    second->Object().transform.SetPosition({7, 7, 7});
    Frames(1);
    EXPECT_TRUE(first->IsActiveListener());
    EXPECT_FALSE(second->IsActiveListener());
    ExpectNear(audio->Listener().position, {1, 2, 3});
    EXPECT_TRUE(log.ContainsExactly(
        "Audio: more than one audio listener; the one on \"Spare Camera\" is ignored while the one on \"View Camera\" is active"));

    // Once the first goes, the remaining one is the only listener and takes over.
    world.Destroy(&first->Object());
    Frames(2);
    EXPECT_TRUE(second->IsActiveListener());
    ExpectNear(audio->Listener().position, {7, 7, 7});
}

}  // namespace
}  // namespace rl::test
