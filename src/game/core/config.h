#pragma once

// Build configuration compiled into the game: links, the application identifier and the
// escape-count server. Every address the game opens or asks lives here.
namespace game::config {

inline constexpr const char* kAppId = "lanternK4";
inline constexpr const char* kPackageId = "com.mothlight.lantern";

inline constexpr const char* kHomeUrlJa = "https://mothlight.example.jp/sp/";
inline constexpr const char* kHomeUrlEn = "https://mothlight.example.jp/sp/en/";
inline constexpr const char* kAppsUrl = "https://play.google.com/store/apps/dev?id=mothlight";
inline constexpr const char* kAppsUrlJaAmazon =
    "https://www.amazon.co.jp/s?i=mobile-apps&rh=p_4%3Amothlight";
inline constexpr const char* kAppsUrlEnAmazon =
    "https://www.amazon.com/s?i=mobile-apps&rh=p_4%3Amothlight";
inline constexpr const char* kReviewUrl = "market://details?id=com.mothlight.lantern";
inline constexpr const char* kPartnerUrl = "https://vexlo.example.net/";

// The maker's web server: escape-count script and more-apps banner pictures.
inline constexpr const char* kServerBase = "https://mothlight.example.jp";

}  // namespace game::config
