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

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
// The fewest significant digits that read back as the same double, as std::to_chars gives.
inline std::to_chars_result to_chars(char* first, char* last, double value) {
    char buffer[40];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i)
        first[i] = buffer[i];
    return {first + n, std::errc()};
}
#endif

}  // namespace eng::compat
