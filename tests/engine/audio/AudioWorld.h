/*
 * Supplies the shared fixture for audio tests: a fresh world with its own audio system, plus
 * helpers that create sources and listeners and step time. A test places its objects, runs frames
 * with a fixed step, then reads the state of the sources or the system.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

namespace rl::test {

// A world with the null audio device, run in frames of 1/60 s.
struct AudioWorld : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60.0;
    World world;
    // Added while the fixture is built, so it is in place before a test creates its first source.
    // It must stay below the world it is added to.
    AudioSystem* audio = world.AddService(AudioSystem::Create(AudioSystem::DeviceChoice::Null));

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    AudioSource* Source(const std::string& name, const std::string& clip, const Vector3& at = {}, bool loop = false) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        // Off, so that a source starts only when the test calls Play.
        s->playOnAwake = false;
        s->clip = AssetPath{clip};
        s->loop = loop;
        return s;
    }
    AudioListener* Listener(const std::string& name, Transform* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<AudioListener>();
    }
};

}  // namespace rl::test
