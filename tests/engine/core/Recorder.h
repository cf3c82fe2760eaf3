#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace rl::test {

// Every hook call of every Recorder, as "<object>#<index of the component>:<hook>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Takes the journal's lines so far and empties it.
inline std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
}

// A component that writes each hook it receives to the journal. Per-frame hooks are only written
// when asked, so a long run does not flood it.
class Recorder : public Component {
    RL_COMPONENT(Recorder)
public:
    bool recordFrames = true;
    int physicsSteps = 0;

    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnFirstFrame() override { Note("FirstFrame"); }
    void OnUpdate() override {
        if (recordFrames) Note("Update");
    }
    void OnLateUpdate() override {
        if (recordFrames) Note("Late");
    }
    void OnPhysicsStep() override {
        ++physicsSteps;
        if (recordFrames) Note("Physics");
    }
    void OnDisable() override { Note("Disable"); }
    void OnDestroyed() override { Note("Destroyed"); }

    void Note(const std::string& hook) {
        size_t index = 0;
        const auto& list = Object().Components();
        while (index < list.size() && list[index].get() != this) ++index;
        Journal().push_back(Object().Name() + "#" + std::to_string(index) + ":" + hook);
    }
};

using Lines = std::vector<std::string>;

}  // namespace rl::test
