#pragma once
// The coroutine types under one name, gr::coro. The browser build's standard library (libc++ of
// the Debian emscripten) ships them only as <experimental/coroutine>, whose compiler looks for them
// in std::experimental; every other build takes <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace gr::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace gr::coro
#else
#include <experimental/coroutine>
namespace gr::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace gr::coro
#endif
