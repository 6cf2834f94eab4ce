#include "engine/backend/sdl/sdl_platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/platform/log.h"

namespace eng::sdl {

namespace {
constexpr uint64_t kNoticeMs = 2500;
}

bool NetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        int family = a->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

bool IsWebLink(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 4096) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

SdlPlatform::SdlPlatform(std::string language, bool offline)
    : language_(std::move(language)), offline_(offline) {}

void SdlPlatform::SetWindow(SDL_Window* window, SDL_Renderer* renderer) {
    window_ = window;
    renderer_ = renderer;
}

void SdlPlatform::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        LogError("Open URL: not a web link, not opened: " + url);
        return;
    }
    LogInfo("Open URL: " + url);
    if (SDL_OpenURL(url.c_str()) != 0)
        LogError("Open URL: the system browser could not be started: " +
                 std::string(SDL_GetError()));
}

void SdlPlatform::Share(const std::string& text, const std::string& url) {
    std::string all = text;
    if (!url.empty()) all += (all.empty() ? "" : "\n") + url;
    bool ja = language_ == "ja";
    if (SDL_SetClipboardText(all.c_str()) == 0) {
        LogInfo("Share: copied to the clipboard: " + all);
        notice_ = ja ? "クリップボードにコピーしました" : "Copied to the clipboard";
    } else {
        LogError(std::string("Share: the clipboard is not available: ") + SDL_GetError());
        notice_ = ja ? "コピーできませんでした" : "Could not copy to the clipboard";
    }
    noticeUntil_ = SDL_GetTicks64() + kNoticeMs;
}

std::string SdlPlatform::Notice() const {
    return SDL_GetTicks64() < noticeUntil_ ? notice_ : std::string();
}

bool SdlPlatform::NetworkReachable() const {
    return !offline_ && NetworkInterfaceUp();
}

int SdlPlatform::ScreenWidth() const {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return w;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? w : 1080;
}

int SdlPlatform::ScreenHeight() const {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return h;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h > 0 ? h : 1920;
}

}  // namespace eng::sdl
