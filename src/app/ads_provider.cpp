/*
 * Turns a provider name, matched exactly, into a new ads SDK object that the caller owns; an
 * unknown name gives nullptr, and each provider takes only the settings it needs.
 */
#include "app/host.h"
#include "engine/ads/house_ads.h"
#include "engine/ads/offline_ads.h"
#include "engine/ads/scripted_ads.h"

namespace app {

std::unique_ptr<eng::AdsSdk> MakeAdsProvider(const std::string& name, const eng::AdsScript& script,
                                             const std::string& appsLink) {
    if (name == "house") {
        eng::HouseAdsContent content;
        content.link = appsLink;
        content.rewardType = "hint";
        return std::make_unique<eng::HouseAds>(content);
    }
    if (name == "offline") return std::make_unique<eng::OfflineAds>();
    if (name == "scripted") return std::make_unique<eng::ScriptedAds>(script);
    return nullptr;
}

}  // namespace app
