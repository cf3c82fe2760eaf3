#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/BonePose.h"
#include "engine/core/Field.h"
#include "engine/math/Vector2.h"

namespace rl {

// The data an animator plays, read from a JSON file: named float parameters, poses, clips (poses
// at times), blend trees over two parameters, and layers stacked from the first (the base) up.
//
//   { "parameters": {"lean": 0},
//     "poses":  {"ride": {"Spine": [20, 0, 0], "hipsOffset": [0, -0.02, 0]}, ...},
//     "clips":  {"paddle": {"loop": true, "keys": [[0, "pushA"], [0.6, "pushB"], [1.2, "pushA"]]}},
//     "layers": [{"name": "Base", "weight": 1,
//                 "motion": {"x": "lean", "y": "moveAlong", "children": [[-1, 0, "leanLeft"], [0, 0, "ride"]]}},
//                {"name": "Paddle", "weight": 0, "bones": ["LeftUpperLeg", "LeftLowerLeg"], "motion": "paddle"}] }
// A layer plays on every bone unless it lists "bones"; "additive": true adds its turns on top.
//
// A motion is a pose name, a clip name or a blend tree (whose children are motions again). A pose
// gives each listed bone its Euler turn in degrees; bones it leaves out stay at rest.
class AnimationSet {
public:
    struct Clip {
        std::vector<float> times;
        std::vector<int> poses;
        bool loop = true;
        float Length() const { return times.empty() ? 0 : times.back(); }
    };
    struct Motion {
        enum class Kind { Pose, Clip, Blend } kind = Kind::Pose;
        int index = 0;           // pose or clip
        int paramX = -1, paramY = -1;
        std::vector<Vector2> at;  // blend children's places
        std::vector<int> children;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        bool additive = false;  // adds its turns to the layers below instead of replacing them
        int motion = -1;
        std::array<bool, kHumanBoneCount> mask{};
    };

    // nullptr with error set when the description is malformed.
    static std::shared_ptr<const AnimationSet> Parse(const Json& j, std::string& error);
    // From a file under the assets root, read once per path; nullptr (logged) when missing or bad.
    static std::shared_ptr<const AnimationSet> Load(const AssetPath& path);

    int ParameterIndex(const std::string& name) const;
    int PoseIndex(const std::string& name) const;
    const std::vector<std::string>& ParameterNames() const { return parameterNames_; }
    const std::vector<float>& ParameterDefaults() const { return parameterDefaults_; }
    const std::vector<Layer>& Layers() const { return layers_; }
    const BonePose& Pose(int i) const { return poses_[size_t(i)]; }

    // The pose motion m gives at time t (seconds of playback) with these parameter values.
    void Sample(int motion, float t, const float* params, BonePose& out) const;

private:
    int ParseMotion(const Json& j, std::string& error);
    void SampleClip(const Clip& c, float t, BonePose& out) const;

    std::vector<std::string> parameterNames_;
    std::vector<float> parameterDefaults_;
    std::vector<std::string> poseNames_;
    std::vector<BonePose> poses_;
    std::vector<std::string> clipNames_;
    std::vector<Clip> clips_;
    std::vector<Motion> motions_;
    std::vector<Layer> layers_;
};

}  // namespace rl
