# One set of warnings for every compiler the tree is built with: gcc and clang on the desktop,
# emscripten's clang for the browser. MOTHLIGHT_WERROR makes them errors in all three.
set(MOTHLIGHT_WARNINGS -Wall -Wextra -Wshadow -Wconversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports these inside libstdc++'s own std::string code when optimising (false
  # positives that -Werror would turn into failed builds).
  list(APPEND MOTHLIGHT_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  if(MOTHLIGHT_SANITIZE)
    # With the sanitizers GCC 12 sees uninitialised members inside libstdc++'s <regex>.
    list(APPEND MOTHLIGHT_WARNINGS -Wno-maybe-uninitialized)
  endif()
endif()
if(EMSCRIPTEN)
  # The browser's libc++ (LLVM 14) has coroutines only as <experimental/coroutine>, which
  # warns that it is deprecated wherever src/engine/compat/coroutine.h includes it.
  list(APPEND MOTHLIGHT_WARNINGS -Wno-deprecated-experimental-coroutine)
endif()
if(MOTHLIGHT_WERROR)
  list(APPEND MOTHLIGHT_WARNINGS -Werror)
endif()
