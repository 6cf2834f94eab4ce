// The shims that let one source build with the older C++ library of the WebAssembly toolchain:
// the double to_chars it lacks gives the digits the desktop's library gives.
#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>

#include "engine/compat/charconv.h"

namespace {

TEST(Compat, ShortestDoubleTextReadsBackAndMatchesTheLibrary) {
    for (double v : {0.0, 1.0, -1.0, 0.5, 0.1, 1.0 / 3.0, 2.5, 100.0, 123456.789, 1e-7, 0.3, 30.0,
                     0.25, 1e21, std::numeric_limits<double>::max()}) {
        char mine[64], lib[64];
        auto m = eng::compat::ShortestDoubleChars(mine, mine + sizeof mine, v);
        auto l = std::to_chars(lib, lib + sizeof lib, v);
        ASSERT_EQ(m.ec, std::errc()) << v;
        std::string text(mine, m.ptr);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(text, std::string(lib, l.ptr)) << v;
    }
    char small[2];
    EXPECT_EQ(eng::compat::ShortestDoubleChars(small, small + sizeof small, 0.125).ec,
              std::errc::value_too_large);
}

}  // namespace
