#include "engine/platform/platform.h"

#include <cstdlib>
#include <string_view>

namespace eng {

bool HasBackKey(PlatformId id) {
    return id != PlatformId::IPhone;
}

std::string LanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string_view s(v);
        return (s.substr(0, 2) == "ja") ? "ja" : "en";
    }
    return "en";
}

}  // namespace eng
