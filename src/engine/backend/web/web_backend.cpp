/*
 * Joins the page's parts into one backend: Frames asks its owner's platform for the canvas size
 * and notice at each Prepare, then passes the work to the canvas renderer.
 */
#include "engine/backend/web/web_backend.h"

#include <emscripten.h>

#include "engine/net/web_transport.h"
#include "engine/prefs/key_value_files.h"

namespace eng::web {

WebBackend::WebBackend(std::string language, std::map<std::string, Vec2> pictures,
                       std::map<std::string, double> sounds)
    : platform_(std::move(language)),
      mixer_(std::move(sounds)),
      frames_(*this, std::move(pictures)) {}

std::unique_ptr<WebTransport> WebBackend::MakeTransport() {
    return MakeWebTransport();
}

FileOps WebBackend::Storage() {
    return KeyValueFileOps(std::make_shared<LocalStorage>(), std::string(kStoragePrefix));
}

double WebBackend::Now() const {
    // The browser counts milliseconds: 1500 becomes 1.5 seconds.
    return emscripten_get_now() / 1000.0;
}

bool WebBackend::Frames::Prepare(const World& world) {
    return canvas_.Prepare(world, owner_.platform_.ScreenWidth(), owner_.platform_.ScreenHeight(),
                           owner_.platform_.Notice());
}

Renderer::Drawn WebBackend::Frames::Draw() {
    return canvas_.Draw() ? Drawn::Whole : Drawn::Incomplete;
}

std::optional<Vec2> WebBackend::Frames::ScreenToWorld(const World&, Vec2 pixel) const {
    return canvas_.ScreenToWorld(pixel.x, pixel.y);
}

}  // namespace eng::web
