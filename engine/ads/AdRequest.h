#pragma once
#include <map>
#include <string>
#include <vector>

namespace rl {

// How every advertisement of the process is asked for (set once, before initialising).
struct AdRequestConfiguration {
    enum class ChildDirected { Unspecified, Yes, No };
    ChildDirected childDirected = ChildDirected::Unspecified;
    std::vector<std::string> testDeviceIds;
};

// One load request.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

}  // namespace rl
