/*
 * Holds the process's one advertising service in a slot that is filled on first use.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/AdSettings.h"
#include "engine/ads/LocalAdService.h"

namespace rl {

namespace {
std::unique_ptr<AdService>& Slot() {
    static std::unique_ptr<AdService> service;
    return service;
}
}  // namespace

AdService& AdService::Current() {
    if (!Slot()) Slot() = std::make_unique<LocalAdService>(AdSettings::Load());
    return *Slot();
}

// Destroys the previous service, so references from earlier Current calls end here. After a null,
// the next Current builds the local one.
void AdService::Install(std::unique_ptr<AdService> service) { Slot() = std::move(service); }

}  // namespace rl
