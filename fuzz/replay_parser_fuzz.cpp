// Any bytes as a replay script: parsed or refused with a message, never a crash.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto lines = app::ParseReplay(text, "fuzz.replay");
        for (auto& l : lines)
            if (l.words.empty()) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
