#pragma once
#include <cstdint>
#include <string>

namespace rl {

// The advertising settings of the build, from ProjectSettings/Ads.json: the service's identifiers
// (test identifiers unless a build sets its own) and how the local simulator behaves. A missing or
// damaged file, or a value of the wrong type, leaves the defaults below (logged).
struct AdSettings {
    bool enabled = true;
    std::string applicationId = "local-test-app";
    std::string bannerUnitId = "local-test-banner";
    std::string interstitialUnitId = "local-test-interstitial";
    std::string rewardedUnitId = "local-test-rewarded";
    std::string simulatorDeviceId = "SIMULATOR";
    std::string testDeviceId = "local-test-device";
    std::string keyword = "motorbike";
    // The local simulator: seconds from a load request to its answer, the share of loads that fail
    // (0 to 1), seconds a rewarded advertisement runs before it earns, the reward it reports, and
    // the seed of its failures (so a run can be repeated).
    float loadDelaySeconds = 0.6f;
    float failureRate = 0;
    float rewardSeconds = 5;
    int rewardAmount = 50;
    uint32_t seed = 1;

    static AdSettings Load();
    static AdSettings FromText(const std::string& json, const std::string& origin);
};

}  // namespace rl
