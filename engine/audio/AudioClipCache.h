#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

namespace rl {

// Clips by asset path (inside the assets root), decoded once. A path that fails to load logs one
// error and is cached as an empty clip, so a bad scene does not retry (and re-log) every frame.
class AudioClipCache {
public:
    std::shared_ptr<const AudioClip> Get(const std::string& assetPath);
    size_t Size() const { return clips_.size(); }
    void Clear() { clips_.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace rl
