#include "engine/anim/AnimationSet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace rl {

namespace {

template <class T>
int IndexIn(const std::vector<T>& v, const T& x) {
    auto it = std::find(v.begin(), v.end(), x);
    return it == v.end() ? -1 : int(it - v.begin());
}

bool ReadVector3(const Json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const Json& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

}  // namespace

int AnimationSet::ParameterIndex(const std::string& name) const { return IndexIn(parameterNames_, name); }
int AnimationSet::PoseIndex(const std::string& name) const { return IndexIn(poseNames_, name); }

std::shared_ptr<const AnimationSet> AnimationSet::Parse(const Json& j, std::string& error) {
    auto set = std::make_shared<AnimationSet>();
    if (!j.is_object()) {
        error = "an animation set is a JSON object";
        return nullptr;
    }
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) {
            error = "parameters: expected an object of name: default value";
            return nullptr;
        }
        for (auto& [name, v] : j["parameters"].items()) {
            if (!v.is_number()) {
                error = "parameters." + name + ": expected a number";
                return nullptr;
            }
            set->parameterNames_.push_back(name);
            set->parameterDefaults_.push_back(v.get<float>());
        }
    }
    if (j.contains("poses")) {
        for (auto& [name, bones] : j["poses"].items()) {
            if (!bones.is_object()) {
                error = "poses." + name + ": expected an object of bone: [x, y, z]";
                return nullptr;
            }
            BonePose p;
            for (auto& [bone, v] : bones.items()) {
                Vector3 e;
                if (!ReadVector3(v, e)) {
                    error = "poses." + name + "." + bone + ": expected [x, y, z]";
                    return nullptr;
                }
                if (bone == "hipsOffset") {
                    p.hipsOffset = e;
                    continue;
                }
                int b = HumanBoneIndex(bone);
                if (b < 0) {
                    error = "poses." + name + ": \"" + bone + "\" is no human bone";
                    return nullptr;
                }
                p.rotation[size_t(b)] = Quaternion::Euler(e);
            }
            set->poseNames_.push_back(name);
            set->poses_.push_back(p);
        }
    }
    if (j.contains("clips")) {
        for (auto& [name, c] : j["clips"].items()) {
            Clip clip;
            clip.loop = c.value("loop", true);
            const Json& keys = c.contains("keys") ? c["keys"] : Json();
            if (!keys.is_array() || keys.empty()) {
                error = "clips." + name + ".keys: expected [[time, pose], ...]";
                return nullptr;
            }
            for (const Json& k : keys) {
                int pose = k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_string()
                               ? set->PoseIndex(k[1].get<std::string>())
                               : -1;
                float t = pose >= 0 ? k[0].get<float>() : 0;
                if (pose < 0 || (!clip.times.empty() && t <= clip.times.back())) {
                    error = "clips." + name + ".keys: each key is [time, known pose], times rising";
                    return nullptr;
                }
                clip.times.push_back(t);
                clip.poses.push_back(pose);
            }
            set->clipNames_.push_back(name);
            set->clips_.push_back(clip);
        }
    }
    const Json& layers = j.contains("layers") ? j["layers"] : Json();
    if (!layers.is_array() || layers.empty()) {
        error = "layers: expected at least one layer";
        return nullptr;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        const Json& l = layers[i];
        Layer layer;
        layer.name = l.value("name", "Layer" + std::to_string(i));
        layer.weight = i == 0 ? 1.0f : l.value("weight", 0.0f);
        layer.additive = i > 0 && l.value("additive", false);
        if (!l.contains("motion")) {
            error = "layers[" + std::to_string(i) + "]: no motion";
            return nullptr;
        }
        std::string motionError;
        layer.motion = set->ParseMotion(l["motion"], motionError);
        if (layer.motion < 0) {
            error = "layers[" + std::to_string(i) + "].motion: " + motionError;
            return nullptr;
        }
        if (l.contains("bones")) {
            for (const Json& b : l["bones"]) {
                int bi = b.is_string() ? HumanBoneIndex(b.get<std::string>()) : -1;
                if (bi < 0) {
                    error = "layers[" + std::to_string(i) + "].bones: unknown bone " + b.dump();
                    return nullptr;
                }
                layer.mask[size_t(bi)] = true;
            }
        } else {
            layer.mask.fill(true);
        }
        set->layers_.push_back(layer);
    }
    return set;
}

int AnimationSet::ParseMotion(const Json& j, std::string& error) {
    Motion m;
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (int p = PoseIndex(name); p >= 0) {
            m.kind = Motion::Kind::Pose;
            m.index = p;
        } else if (int c = IndexIn(clipNames_, name); c >= 0) {
            m.kind = Motion::Kind::Clip;
            m.index = c;
        } else {
            error = "\"" + name + "\" is neither a pose nor a clip";
            return -1;
        }
    } else if (j.is_object() && j.contains("children") && j["children"].is_array()) {
        m.kind = Motion::Kind::Blend;
        m.paramX = ParameterIndex(j.value("x", ""));
        m.paramY = j.contains("y") ? ParameterIndex(j.value("y", "")) : -1;
        if (m.paramX < 0 || (j.contains("y") && m.paramY < 0)) {
            error = "a blend tree names its parameters (x, y) among the parameters";
            return -1;
        }
        for (const Json& c : j["children"]) {
            bool twoD = m.paramY >= 0;
            size_t n = twoD ? 3 : 2;
            if (!c.is_array() || c.size() != n || !c[0].is_number() || (twoD && !c[1].is_number())) {
                error = twoD ? "a child is [x, y, motion]" : "a child is [x, motion]";
                return -1;
            }
            int child = ParseMotion(c[n - 1], error);
            if (child < 0) return -1;
            m.at.push_back({c[0].get<float>(), twoD ? c[1].get<float>() : 0.0f});
            m.children.push_back(child);
        }
        if (m.children.empty()) {
            error = "a blend tree needs children";
            return -1;
        }
    } else {
        error = "expected a pose or clip name or a blend tree {x, y, children}";
        return -1;
    }
    motions_.push_back(m);
    return int(motions_.size()) - 1;
}

void AnimationSet::SampleClip(const Clip& c, float t, BonePose& out) const {
    const float len = c.Length();
    if (c.times.size() == 1 || len <= 0) {
        out = poses_[size_t(c.poses[0])];
        return;
    }
    if (c.loop) {
        t = std::fmod(t, len);
        if (t < 0) t += len;
    } else {
        t = std::clamp(t, 0.0f, len);
    }
    if (t <= c.times[0]) {
        out = poses_[size_t(c.poses[0])];
        return;
    }
    size_t k = 1;
    while (k + 1 < c.times.size() && t > c.times[k]) ++k;
    float s = (t - c.times[k - 1]) / (c.times[k] - c.times[k - 1]);
    // Eased between keys: a limb slows into each key pose instead of snapping through it.
    s = s * s * (3 - 2 * s);
    out = poses_[size_t(c.poses[k - 1])];
    static const std::array<bool, kHumanBoneCount> all = [] {
        std::array<bool, kHumanBoneCount> a{};
        a.fill(true);
        return a;
    }();
    out.BlendTowards(poses_[size_t(c.poses[k])], s, all);
}

void AnimationSet::Sample(int motion, float t, const float* params, BonePose& out) const {
    const Motion& m = motions_[size_t(motion)];
    switch (m.kind) {
        case Motion::Kind::Pose: out = poses_[size_t(m.index)]; return;
        case Motion::Kind::Clip: SampleClip(clips_[size_t(m.index)], t, out); return;
        case Motion::Kind::Blend: break;
    }
    // Gradient-band weights: each child's influence falls to 0 at every other child's place, so
    // the tree gives exactly a child's motion at its place and blends between neighbours.
    const Vector2 p{params[m.paramX], m.paramY >= 0 ? params[m.paramY] : 0.0f};
    const size_t n = m.children.size();
    float weights[32];
    float total = 0;
    for (size_t i = 0; i < n && i < 32; ++i) {
        float w = 1;
        const Vector2 pi = m.at[i];
        for (size_t k = 0; k < n && w > 0; ++k) {
            if (k == i) continue;
            Vector2 d = m.at[k] - pi;
            float dd = d.x * d.x + d.y * d.y;
            if (dd <= 0) continue;
            Vector2 q = p - pi;
            float h = 1 - (q.x * d.x + q.y * d.y) / dd;
            w = std::min(w, std::clamp(h, 0.0f, 1.0f));
        }
        weights[i] = w;
        total += w;
    }
    if (total <= 0) {
        Sample(m.children[0], t, params, out);
        return;
    }
    BonePose part;
    out.ClearForSum();
    for (size_t i = 0; i < n && i < 32; ++i) {
        if (weights[i] <= 0) continue;
        Sample(m.children[i], t, params, part);
        out.Accumulate(part, weights[i] / total);
    }
    out.Finish();
}

std::shared_ptr<const AnimationSet> AnimationSet::Load(const AssetPath& path) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const AnimationSet>> cache;
    std::lock_guard<std::mutex> g(lock);
    auto it = cache.find(path.path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const AnimationSet> set;
    auto file = Resources::ResolveAsset(path.path);
    std::ifstream in(file ? *file : std::filesystem::path());
    if (!file || !in) {
        Log::Error(Str("Animation set \"", path.path, "\" not found"));
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        Json j = Json::parse(ss.str(), nullptr, false);
        std::string error;
        if (j.is_discarded()) error = "not valid JSON";
        else set = Parse(j, error);
        if (!set) Log::Error(Str("Animation set \"", path.path, "\": ", error));
    }
    cache[path.path] = set;
    return set;
}

}  // namespace rl
