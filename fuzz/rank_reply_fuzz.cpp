// Any reply body of the escape-count script as the ending reads it: a rank of at least 1 that
// is exactly the decimal text of the body (blanks around it allowed), or no rank; never a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/menus/ed_manager.h"

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto rank = game::edManager::ParseRank(body);
    if (!rank) return 0;
    if (*rank < 1) __builtin_trap();
    // The rank must be what the digits say, with nothing but blanks around them.
    std::string_view digits = body;
    while (!digits.empty() && Blank(digits.front()))
        digits.remove_prefix(1);
    while (!digits.empty() && Blank(digits.back()))
        digits.remove_suffix(1);
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') __builtin_trap();
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) __builtin_trap();
    }
    if (value != *rank) __builtin_trap();
    return 0;
}
