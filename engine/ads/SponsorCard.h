#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace rl {

// How the local advertising service shows what it "serves": a sponsor card over the screen (a
// title, a line, a countdown and a close button) and a thin banner along the top with its own
// close. Built in the current world; a scene change takes them away with it.
class SponsorCard {
public:
    void ShowCard(const std::string& line, std::function<void()> onClose);
    void SetCountdown(const std::string& text);
    void HideCard();
    bool CardShown() const { return bool(card_); }

    void ShowBanner(const std::string& line, std::function<void()> onClose);
    void HideBanner();
    bool BannerShown() const { return bool(banner_); }

private:
    Ref<SceneObject> card_, banner_;
    Ref<Text> countdown_;
};

}  // namespace rl
