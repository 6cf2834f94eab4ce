/*
 * Serves the engine's platform calls on the desktop through SDL, and tests the network by the
 * system's interface list. The window and renderer arrive later through SetWindow, so a title set
 * before then is kept, and the size queries have fallbacks. Share records its outcome in the
 * notice, which Notice reads back against the same millisecond clock.
 */
#include "engine/backend/sdl/sdl_platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/platform/log.h"

namespace eng::sdl {

namespace {
double Now() {
    return static_cast<double>(SDL_GetTicks64());
}
}  // namespace

bool NetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // Entries can lack an address or carry a link-layer one, so the search goes on until an
        // IPv4 or IPv6 entry turns up.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        int family = a->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

SdlPlatform::SdlPlatform(std::string language, bool offline)
    : language_(std::move(language)), offline_(offline) {}

void SdlPlatform::SetWindow(SDL_Window* window, SDL_Renderer* renderer) {
    window_ = window;
    renderer_ = renderer;
    if (window_ && !title_.empty()) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlPlatform::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlPlatform::OpenURL(const std::string& url) {
    if (!ApproveLink(url)) return;
    if (SDL_OpenURL(url.c_str()) != 0)
        LogError("Open URL: the system browser could not be started: " +
                 std::string(SDL_GetError()));
}

void SdlPlatform::Share(const std::string& text, const std::string& url) {
    std::string all = text;
    // The line break stands only between two parts: a text and a link make two lines, a link alone
    // makes one.
    if (!url.empty()) all += (all.empty() ? "" : "\n") + url;
    bool copied = SDL_SetClipboardText(all.c_str()) == 0;
    if (copied)
        LogInfo("Share: copied to the clipboard: " + all);
    else
        LogError(std::string("Share: the clipboard is not available: ") + SDL_GetError());
    notice_.Show(copied, language_, Now());
}

std::string SdlPlatform::Notice() const {
    return notice_.At(Now());
}

bool SdlPlatform::NetworkReachable() const {
    return !offline_ && NetworkInterfaceUp();
}

int SdlPlatform::ScreenWidth() const {
    int w = 0, h = 0;
    // The renderer's output is in real pixels, which can outnumber the window's units on a
    // high-density display, so it is asked first. Without a window the answer is 1080.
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
