/*
 * Joins a path to the server base chosen at each call; no slash is added, so the path brings its
 * own, as in "/app/mybanner.png".
 */
#include "game/menus/server_url.h"

#include "engine/net/web_client.h"
#include "engine/scene/world.h"
#include "game/core/config.h"

namespace game {

std::string ServerUrl(std::string_view path) {
    eng::World* w = eng::World::Current();
    std::string base = w && w->hasWeb() && !w->web().ServerBase().empty() ? w->web().ServerBase()
                                                                          : config::kServerBase;
    return base + std::string(path);
}

}  // namespace game
