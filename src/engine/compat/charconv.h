#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

// std::to_chars and std::from_chars, plus the shortest round-trip to_chars of a double where
// the C++ library lacks it (libc++ before 14.0.0 has only the integer forms; the WebAssembly
// toolchain's is older). Call them as eng::compat::to_chars.
namespace eng::compat {

using std::from_chars;
using std::to_chars;

// The fewest significant digits that read back as the same double, written as std::to_chars
// writes them: plain or with an exponent, whichever is shorter (plain on a tie).
inline std::to_chars_result ShortestDoubleChars(char* first, char* last, double value) {
    char sci[40], fix[400];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
        if (std::strtod(sci, nullptr) == value) break;
    }
    int n = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    const char* e = sci;
    while (*e && *e != 'e')
        ++e;
    int exponent = *e ? std::atoi(e + 1) : 0;
    int decimals = digits - 1 - exponent;
    int m = std::snprintf(fix, sizeof fix, "%.*f", decimals > 0 ? decimals : 0, value);
    const char* text = m > 0 && m <= n ? fix : sci;
    int length = text == fix ? m : n;
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < length; ++i)
        first[i] = text[i];
    return {first + length, std::errc()};
}

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
inline std::to_chars_result to_chars(char* first, char* last, double value) {
    return ShortestDoubleChars(first, last, value);
}
#endif

}  // namespace eng::compat
