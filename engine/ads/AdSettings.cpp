/*
 * Turns the advertising settings file into an AdSettings. Load finds and reads the file, and
 * FromText parses it over a default-built struct, so a key that is absent or unusable keeps its
 * default.
 */
#include "engine/ads/AdSettings.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace rl {

namespace {
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out, const std::string& origin) {
    // An absent key is skipped silently. A failing get throws before the assignment, so out keeps
    // its value. Numbers of another kind convert instead of throwing: 2.9 for rewardAmount becomes
    // 2.
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->get<T>();
    } catch (const std::exception&) {
        Log::Warning(Str(origin, ": \"", key, "\" has the wrong type; its default is kept"));
    }
}
}  // namespace

AdSettings AdSettings::FromText(const std::string& text, const std::string& origin) {
    AdSettings s;
    // With exceptions turned off, bad text gives a discarded value, which the next check catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(Str(origin, " is not a JSON object: the default advertising settings are used"));
        return s;
    }
    Read(j, "enabled", s.enabled, origin);
    Read(j, "applicationId", s.applicationId, origin);
    Read(j, "bannerUnitId", s.bannerUnitId, origin);
    Read(j, "interstitialUnitId", s.interstitialUnitId, origin);
    Read(j, "rewardedUnitId", s.rewardedUnitId, origin);
    Read(j, "simulatorDeviceId", s.simulatorDeviceId, origin);
    Read(j, "testDeviceId", s.testDeviceId, origin);
    Read(j, "keyword", s.keyword, origin);
    Read(j, "loadDelaySeconds", s.loadDelaySeconds, origin);
    Read(j, "failureRate", s.failureRate, origin);
    Read(j, "rewardSeconds", s.rewardSeconds, origin);
    Read(j, "rewardAmount", s.rewardAmount, origin);
    Read(j, "seed", s.seed, origin);
    // Limits are applied after reading: a delay of -1 becomes 0 and a failure rate of 1.5 becomes
    // 1.
    s.loadDelaySeconds = std::max(s.loadDelaySeconds, 0.0f);
    s.failureRate = std::clamp(s.failureRate, 0.0f, 1.0f);
    s.rewardSeconds = std::max(s.rewardSeconds, 0.0f);
    return s;
}

AdSettings AdSettings::Load() {
    const std::string name = "ProjectSettings/Ads.json";
    auto file = Resources::ResolveAsset(name);
    std::ifstream in;
    if (file) in.open(*file);
    // Both tests are needed: a stream that was never opened still counts as good, so an unresolved
    // name would pass the second alone.
    if (!file || !in) {
        Log::Warning(name + " is missing: the default advertising settings are used");
        return AdSettings{};
    }
    std::stringstream text;
    text << in.rdbuf();
    return FromText(text.str(), name);
}

}  // namespace rl
