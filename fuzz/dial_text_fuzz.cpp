// Any text as a dial's "ButtonTapped" message: an index below the dial count and its
// direction, or nothing after an error line; never a crash.
#include <cstdint>
#include <string>

#include "engine/platform/log.h"
#include "game/panels/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::Get().Clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t count : {size_t{0}, size_t{1}, size_t{4}, size_t{1000}}) {
        size_t before = eng::Log::Get().Count();
        auto parsed = game::ParseDialInput("Panel", text, count);
        if (parsed && parsed->index >= count) __builtin_trap();
        if (!parsed && eng::Log::Get().Count() == before) __builtin_trap();
    }
    return 0;
}
