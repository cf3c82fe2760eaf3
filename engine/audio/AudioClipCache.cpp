/*
 * Loads each clip once by asset path and shares it with later callers. Get returns a non-null clip
 * even when loading fails.
 */
#include "engine/audio/AudioClipCache.h"

#include <fstream>
#include <iterator>

#include "engine/audio/WavFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace rl {

std::shared_ptr<const AudioClip> AudioClipCache::Get(const std::string& assetPath) {
    if (auto it = clips_.find(assetPath); it != clips_.end()) return it->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name = assetPath;
    // Stored before loading, so the early return below also leaves a cached entry; decoding then
    // fills this same object.
    clips_[assetPath] = clip;
    // A refused or missing path is logged by the resolver.
    std::optional<std::filesystem::path> file = Resources::ResolveAsset(assetPath);
    if (!file) return clip;
    std::string text, error;
    if (BoundedFile::Read(file->string(), text, error)) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        if (WavFile::Decode(bytes, *clip, error)) return clip;
    }
    // Reached by a failed read and a failed decode alike.
    Log::Error(Str("Audio clip \"", assetPath, "\" could not be loaded: ", error));
    return clip;
}

}  // namespace rl
