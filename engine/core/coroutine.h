#pragma once
// <coroutine> where the standard library has it. The browser build's libc++ 13 still keeps
// coroutines under std::experimental, while its compiler already looks for them in std, so
// the names are brought over.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
