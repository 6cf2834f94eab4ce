// Any bytes as an animation clip file: a clip whose keys increase in time and whose length
// covers them, or a load error naming the file; never a crash or a library's exception text.
#include <cstdint>
#include <string>

#include "engine/anim/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        eng::AnimationClip clip = eng::AnimationClip::FromJson(
            eng::ParseContentJson(text, "anims/f.json"), "anims/f.json");
        for (auto& c : clip.curves) {
            if (c.keys.empty()) __builtin_trap();
            for (size_t i = 1; i < c.keys.size(); ++i)
                if (!(c.keys[i - 1].time < c.keys[i].time)) __builtin_trap();
            if (c.keys.back().time > clip.length) __builtin_trap();
            c.Sample(clip.length / 2);
        }
    } catch (const eng::SceneError& e) {
        std::string what = e.what();
        if (what.rfind("anims/f.json", 0) != 0) __builtin_trap();
        // The library's own tag in a message means an exception escaped the loader's checks
        // (unless the input itself holds the tag, echoed back).
        if (what.find("[json.exception.") != std::string::npos &&
            text.find("[json.exception.") == std::string::npos)
            __builtin_trap();
    }
    return 0;
}
