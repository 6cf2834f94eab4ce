/*
 * Answers for the platform, the sound and the network from memory and simulated time. Play records
 * the call and gives the voice an end time taken from ClipLength; IsPlaying compares that with the
 * mixer's own clock, which moves only through Advance, so a voice without loop plays on until
 * enough time has been added. MakeTransport wraps the build's web transport unless a factory was
 * set.
 */
#include "engine/backend/headless/headless.h"

#include <cstdint>

#include "engine/backend/headless/headless_transport.h"
#include "engine/net/web_transport.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/render/draw_order.h"

namespace eng {

void HeadlessPlatform::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    LogInfo("Open URL: " + url);
}

void HeadlessPlatform::Share(const std::string& text, const std::string& url) {
    shares.push_back({text, url});
}

double HeadlessMixer::ClipLength(const std::string& clip) {
    auto it = lengths_.find(clip);
    if (it != lengths_.end()) return it->second;
    double len = 1.0;
    std::string bytes, error;
    if (!contentDir_.empty() &&
        ReadContentFile(contentDir_, clip, FileCaps::kSound, bytes, error) && bytes.size() >= 44) {
        const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
        auto u32 = [&](int at) {
            return static_cast<uint32_t>(h[at]) | (static_cast<uint32_t>(h[at + 1]) << 8) |
                   (static_cast<uint32_t>(h[at + 2]) << 16) |
                   (static_cast<uint32_t>(h[at + 3]) << 24);
        };
        // In a plain 44-byte WAV header, offset 28 holds bytes per second and offset 40 the size
        // of the sound data: 176400 bytes at 88200 per second give 2.0 seconds. A zero rate keeps
        // the default and avoids dividing by it.
        if (bytes.compare(0, 4, "RIFF") == 0 && u32(28) > 0)
            len = static_cast<double>(u32(40)) / static_cast<double>(u32(28));
    }
    // The default is stored too, so an unreadable clip is not read again on each play.
    lengths_[clip] = len;
    return len;
}

int HeadlessMixer::Play(const std::string& clip, bool loop, float, const std::string& who) {
    plays.push_back({who, clip, now_});
    int v = next_++;
    voices_[v] = {now_ + ClipLength(clip), loop};
    return v;
}

void HeadlessMixer::Stop(int voice) {
    voices_.erase(voice);
}

bool HeadlessMixer::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && (it->second.loop || now_ < it->second.endsAt);
}

std::optional<Vec2> HeadlessRenderer::ScreenToWorld(const World& world, Vec2 pixel) const {
    return ScreenToWorldPoint(world, pixel);
}

std::unique_ptr<WebTransport> HeadlessBackend::MakeTransport() {
    // Tests and replays reach only what this machine serves and look up no name.
    return transport ? transport() : std::make_unique<HeadlessTransport>(MakeWebTransport(true));
}

}  // namespace eng
