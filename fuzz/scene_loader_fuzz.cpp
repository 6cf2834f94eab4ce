// Any bytes as a scene file: loaded, or refused with a load error naming the file in its own
// words (never a library's exception text); the scene that ran before stays as it was.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace {
struct Env {
    std::filesystem::path dir;
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    std::unique_ptr<eng::World> world;
    Env() {
        std::string p = (std::filesystem::temp_directory_path() / "scene-fuzz-XXXXXX").string();
        if (!mkdtemp(p.data())) std::abort();
        dir = p;
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::ofstream(dir / "templates" / "t.json")
            << R"({"name": "T", "position": "$pos", "children": [{"name": "C"}]})";
        // A template that includes itself ten times over: expansion must stop at its cap.
        std::string ten;
        for (int i = 0; i < 10; ++i)
            ten += std::string(i ? ", " : "") +
                   R"({"template": "templates/ten.json", "params": {"p": "${p}${p}"}})";
        std::ofstream(dir / "templates" / "ten.json")
            << R"({"name": "Ten", "comment": "${p}", "children": [)" << ten << "]}";
        std::ofstream(dir / "templates" / "odd.json")
            << R"({"name": "Odd", "components": [3, {"type": "Camera"}], "children": [1]})";
        std::ofstream(dir / "scenes" / "base.json") << R"({"objects": [{"name": "Base"}]})";
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        s.contentDir = dir;
        world = std::make_unique<eng::World>(s);
        world->LoadSceneNow("base");
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Env env;
    eng::Log::Get().Clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(env.dir / "scenes" / "f.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        env.world->LoadSceneNow("f");
        for (int i = 0; i < 3; ++i)
            env.world->Step(1.0 / 60);
        env.world->LoadSceneNow("base");
    } catch (const eng::SceneError& e) {
        std::string what = e.what();
        if (what.rfind("scenes/f.json", 0) != 0) __builtin_trap();
        // The library's own tag in a message means an exception escaped the loader's checks
        // (unless the input itself holds the tag, echoed back).
        if (what.find("[json.exception.") != std::string::npos &&
            text.find("[json.exception.") == std::string::npos)
            __builtin_trap();
        if (!env.world->FindPath("/Base")) __builtin_trap();
    }
    return 0;
}
