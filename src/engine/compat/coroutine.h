#pragma once

// The C++20 coroutine names in std, from <coroutine> where the library has it, otherwise from
// the Coroutines TS header that older libc++ releases (the WebAssembly toolchain's) ship. The
// compiler looks the promise machinery up in std::experimental there, so the names are
// brought into std rather than the other way round.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
