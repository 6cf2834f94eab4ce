/*
 * Joins a server base and a path with nothing added between them; with no web client base and no
 * game file, the path comes back alone.
 */
#include "game/menus/server_url.h"

#include "engine/net/web_client.h"
#include "engine/scene/world.h"
#include "game/core/game_file.h"

namespace game {

std::string ServerUrl(std::string_view path) {
    eng::World* w = eng::World::Current();
    std::string base;
    if (w && w->hasWeb() && !w->web().ServerBase().empty())
        base = w->web().ServerBase();
    else if (const GameFile* g = FindCurrentGameFile())
        base = g->server;
    return base + std::string(path);
}

}  // namespace game
