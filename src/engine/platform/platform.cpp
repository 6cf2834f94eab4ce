/*
 * Small helpers around the device layer: which platforms have a back key, which links may be
 * opened, what the share notice says and which language the environment asks for.
 */
#include "engine/platform/platform.h"

#include <cstdlib>
#include <string_view>

#include "engine/platform/log.h"

namespace eng {

bool HasBackKey(PlatformId id) {
    return id != PlatformId::IPhone;
}

bool UsesPhoneBackKey(PlatformId id) {
    return id == PlatformId::Android || id == PlatformId::WindowsEditor;
}

bool IsWebLink(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 4096) return false;
    for (char ch : url) {
        // Where char is signed, UTF-8 bytes would be negative and fail the test below as control
        // characters.
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool ApproveLink(const std::string& url) {
    if (!IsWebLink(url)) {
        LogError("Open URL: not a web link, not opened: " + url);
        return false;
    }
    LogInfo("Open URL: " + url);
    return true;
}

void ShareNotice::Show(bool copied, const std::string& language, double nowMs) {
    bool ja = language == "ja";
    if (copied)
        text_ = ja ? "クリップボードにコピーしました" : "Copied to the clipboard";
    else
        text_ = ja ? "コピーできませんでした" : "Could not copy to the clipboard";
    // Shown at 1000, the text lasts while the clock is below 3500; a second Show replaces both
    // text and deadline.
    until_ = nowMs + kShowMs;
}

std::string ShareNotice::At(double nowMs) const {
    return nowMs < until_ ? text_ : std::string();
}

std::string LanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C
        // gives "en" even when LANG is ja_JP.UTF-8.
        if (!v || !*v) continue;
        std::string_view s(v);
        return (s.substr(0, 2) == "ja") ? "ja" : "en";
    }
    return "en";
}

}  // namespace eng
