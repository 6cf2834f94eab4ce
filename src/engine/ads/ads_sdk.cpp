#include "engine/ads/ads_sdk.h"

#include "engine/scene/world.h"

namespace eng {

std::string AdError::ToString() const {
    std::string s = "Code: " + std::to_string(code) + ", Message: " + message;
    if (!domain.empty()) s += ", Domain: " + domain;
    return s;
}

std::string ResponseInfo::ToString() const {
    return "Response ID: " + responseId + ", Adapter: " + adapter;
}

AdSize AdSize::CurrentOrientationAnchoredAdaptive(int width) {
    AdSize s;
    s.width = width;
    // Phone SDKs pick about 50 to 90 points by width; the design screen is a phone in portrait.
    s.height = width == kFullWidth || width >= 728 ? 90 : (width >= 468 ? 60 : 50);
    s.anchoredAdaptive = true;
    return s;
}

void AdsSdk::Pump(World& world) {
    if (queue_.empty()) return;
    auto due = std::exchange(queue_, {});
    for (auto& event : due)
        world.Guard("advertising event", event);
}

}  // namespace eng
