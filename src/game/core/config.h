#pragma once

// Build configuration compiled into the game: links, the application identifier, the
// escape-count server and the ad units. Every address the game opens or asks lives here.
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
// The store's web page of the app: the review link where no store app handles market links.
inline constexpr const char* kReviewWebUrl =
    "https://play.google.com/store/apps/details?id=com.mothlight.lantern";
inline constexpr const char* kPartnerUrl = "https://vexlo.example.net/";

// The maker's web server: escape-count script and more-apps banner pictures.
inline constexpr const char* kServerBase = "https://mothlight.example.jp";

// Ad unit identifiers of the maker's advertising account. This build loads the three Android
// units; the rest are carried for other platforms.
inline constexpr const char* kAndroidBannerId = "ca-app-pub-6093850251764718/2841937065";
inline constexpr const char* kAndroidInterstitialId = "ca-app-pub-6093850251764718/9215773724";
inline constexpr const char* kAndroidRewardId1 = "ca-app-pub-6093850251764718/7482016539";
inline constexpr const char* kAndroidRewardId2 = "";
inline constexpr const char* kAndroidRectangleId = "";
inline constexpr const char* kIosBannerId = "ca-app-pub-6093850251764718/5360482917";
inline constexpr const char* kIosInterstitialId = "ca-app-pub-6093850251764718/3047719586";
inline constexpr const char* kIosRewardId1 = "ca-app-pub-6093850251764718/1734956208";
inline constexpr const char* kIosRewardId2 = "";
inline constexpr const char* kIosRectangleId = "";
// The mediation network whose interstitials are asked for as videos.
inline constexpr const char* kInterstitialMediationNetwork = "nend";
inline constexpr const char* kInterstitialTypeKey = "interstitialType";
inline constexpr const char* kInterstitialTypeVideo = "interstitialTypeVideo";
// The maker's page for phone users, the link of every share.
inline constexpr const char* kAppUrlJa = "https://mothlight.example.jp/i/";
inline constexpr const char* kAppUrlEn = "https://mothlight.example.jp/ien";
// Web share pages; each is followed by its query.
inline constexpr const char* kTwitterIntentUrl = "https://twitter.com/intent/tweet";
inline constexpr const char* kFacebookSharerUrl = "https://www.facebook.com/sharer/sharer.php";
inline constexpr const char* kLineMessageUrl = "https://line.me/R/msg/text/";

}  // namespace game::config
