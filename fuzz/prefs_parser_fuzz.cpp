// Any bytes as a preference file: rejected with a reason or decoded into entries that encode
// back to the same bytes.
#include <cstdint>
#include <string>

#include "engine/prefs/pref_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::PrefFile file;
    std::string error;
    if (eng::DecodePrefFile(bytes, file, error)) {
        if (eng::EncodePrefFile(file.generation, file.entries) != bytes) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
