# The sources of the engine, the game and the apps, found by glob so that a new file needs no
# list. What only one platform can build is named here once, by pattern.

# The engine without any platform backend.
file(GLOB_RECURSE MOTHLIGHT_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.cpp)
list(FILTER MOTHLIGHT_ENGINE_SOURCES EXCLUDE REGEX "/src/engine/backend/(sdl|web)/")
file(GLOB_RECURSE MOTHLIGHT_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/backend/sdl/*.cpp)
file(GLOB_RECURSE MOTHLIGHT_WEB_BACKEND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/backend/web/*.cpp)

# The game's components.
file(GLOB_RECURSE MOTHLIGHT_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*.cpp)

# Play, replay and lint, without the entry points. web_* files are the browser's and build on
# the desktop too, except its entry point.
file(GLOB MOTHLIGHT_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER MOTHLIGHT_APP_SOURCES EXCLUDE REGEX "/src/app/(main|web_main)\\.cpp$")

# What only the desktop has: libcurl's transport and libpng's decoder in the engine (the
# browser fetches and decodes itself), the headless backend and its session (tests and
# replays on this machine; the page drives its own host), and the app files built on SDL or
# run only on the desktop (the window, the lint, the measuring and reliability replays).
set(MOTHLIGHT_DESKTOP_ONLY
    "/src/engine/(net/web_client|render/png_decode)\\.cpp$"
    "/src/engine/backend/headless/"
    "/src/app/(session|desktop|content_watch|lint|lint_.*|map|reference|replay_desktop|replay_measure|replay_reliability)\\.cpp$")

# The JSON and standard headers dominate compile time; every component includes them.
set(MOTHLIGHT_PCH <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>
    <unordered_map> <variant> <optional> <filesystem> <algorithm>)
