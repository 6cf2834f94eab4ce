/*
 * Carries links, sharing, sounds and stored values to the browser, and holds one function that
 * bridge calls go through. A share by clipboard ends later: Share leaves its platform in
 * `sharing`, the page calls ml_share_result, and ShareResult sets the text that Notice gives out
 * for a while. The mixer hears nothing back from the page, so it judges from clip lengths and its
 * own clock whether a voice still plays.
 */
#include "engine/backend/web/web_platform.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdlib>

#include "engine/backend/web/web_js.h"
#include "engine/platform/log.h"

namespace eng::web {

namespace {

constexpr double kNoticeMs = 2500;

bool IsWebLink(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 4096) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative chars they would fall under the
    // 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

BridgeFunction& Bridge() {
    static BridgeFunction function;
    return function;
}

WebPlatform* sharing = nullptr;

int StorageErrno(int code) {
    switch (code) {
        case 0:
            return 0;
        case 1:
            return ENOENT;
        case 3:
            return ENOSPC;
        default:
            return EACCES;
    }
}

}  // namespace

void WebPlatform::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        LogError("Open URL: not a web link, not opened: " + url);
        return;
    }
    LogInfo("Open URL: " + url);
    ml_js_open_url(url.c_str());
}

void WebPlatform::Share(const std::string& text, const std::string& url) {
    // Set before the call, so the report finds its platform however soon it comes.
    sharing = this;
    if (ml_js_share(text.c_str(), url.c_str()))
        LogInfo("Share: opened the share sheet: " + text + (url.empty() ? "" : " " + url));
}

void WebPlatform::ShareResult(bool copied) {
    bool ja = language_ == "ja";
    if (copied) {
        LogInfo("Share: copied to the clipboard");
        notice_ = ja ? "クリップボードにコピーしました" : "Copied to the clipboard";
    } else {
        LogError("Share: the clipboard is not available");
        notice_ = ja ? "コピーできませんでした" : "Could not copy to the clipboard";
    }
    // A report at 10000 ms shows its notice until just before 12500; a newer report replaces the
    // text and starts the time afresh.
    noticeUntil_ = emscripten_get_now() + kNoticeMs;
}

std::string WebPlatform::Notice() const {
    return emscripten_get_now() < noticeUntil_ ? notice_ : std::string();
}

bool WebPlatform::NetworkReachable() const {
    return ml_js_online() != 0;
}

int WebMixer::Play(const std::string& clip, bool loop, float volume, const std::string&) {
    auto it = lengths_.find(clip);
    if (it == lengths_.end()) {
        LogError("Sound: no such clip " + clip);
        return -1;
    }
    int v = next_++;
    voices_[v] = {now_ + it->second, loop};
    ml_js_sound_play(v, clip.c_str(), loop ? 1 : 0, volume);
    return v;
}

void WebMixer::Stop(int voice) {
    // A voice that is not in the table, such as one already stopped, causes no call to the page.
    if (voices_.erase(voice)) ml_js_sound_stop(voice);
}

bool WebMixer::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    // A looping voice plays until Stop, whatever its endsAt; a clip of length 3 started at 10
    // counts as playing while now_ is below 13.
    return it != voices_.end() && (it->second.loop || now_ < it->second.endsAt);
}

int LocalStorage::Get(const std::string& key, std::string& out) {
    char* value = nullptr;
    int code = StorageErrno(ml_js_storage_get(key.c_str(), &value));
    // On failure `out` keeps what it held, so callers must look at the code.
    if (code == 0 && value) out = value;
    std::free(value);
    return code;
}

int LocalStorage::Set(const std::string& key, const std::string& value) {
    return StorageErrno(ml_js_storage_set(key.c_str(), value.c_str()));
}

int LocalStorage::Remove(const std::string& key) {
    return StorageErrno(ml_js_storage_remove(key.c_str()));
}

void RegisterBridge(BridgeFunction function) {
    Bridge() = std::move(function);
}

std::string CallBridge(std::string_view name, std::string_view text) {
    // Calling an empty std::function would throw, so the caller gets an error text as the reply
    // instead.
    if (!Bridge()) return "error: no bridge is registered";
    return Bridge()(name, text);
}

}  // namespace eng::web

extern "C" EMSCRIPTEN_KEEPALIVE void ml_share_result(int copied) {
    if (eng::web::sharing) eng::web::sharing->ShareResult(copied != 0);
}
